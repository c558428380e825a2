#pragma once
// Threads made once and kept: a pass over a thousand items would otherwise start
// and stop threads a thousand times, which costs more than the copy of a pupil's
// few files.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TReserveFils
{
public:
    TReserveFils() = default;
    TReserveFils(const TReserveFils &) = delete;
    TReserveFils &operator=(const TReserveFils &) = delete;

    // Runs travail on one of the threads, with at least nombre threads made.
    void Soumettre(std::function<void()> travail, int nombre)
    {
        {
            const std::lock_guard<std::mutex> verrou(Garde);
            while (static_cast<int>(Fils.size()) < nombre)
                Fils.emplace_back([this] { Travailler(); });
            File.push_back(std::move(travail));
        }
        Travail.notify_one();
    }

    // The work already handed over is done before the threads end.
    ~TReserveFils()
    {
        {
            const std::lock_guard<std::mutex> verrou(Garde);
            Fin = true;
        }
        Travail.notify_all();
        for (std::thread &fil : Fils)
            fil.join();
    }

private:
    void Travailler()
    {
        for (;;) {
            std::function<void()> travail;
            {
                std::unique_lock<std::mutex> verrou(Garde);
                Travail.wait(verrou, [this] { return Fin || !File.empty(); });
                if (File.empty())
                    return;
                travail = std::move(File.front());
                File.pop_front();
            }
            travail();
        }
    }

    std::mutex Garde;
    std::condition_variable Travail;
    std::deque<std::function<void()>> File;
    bool Fin = false;
    std::vector<std::thread> Fils;
};
