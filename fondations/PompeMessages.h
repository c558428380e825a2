#pragma once
// Window messages handled during a long copy, often enough for the 100 ms
// hourglass timers and the stop button, rarely enough to cost nothing.

#include <chrono>

class TPompeMessages
{
public:
    static constexpr std::chrono::milliseconds IntervalleParDefaut{20};

    explicit TPompeMessages(std::chrono::milliseconds intervalle = IntervalleParDefaut) : Intervalle(intervalle) {}

    // A pump that never handles anything: for work done off the GUI thread, where
    // window messages may not be handled.
    static TPompeMessages Inactive()
    {
        TPompeMessages pompe;
        pompe.Active = false;
        return pompe;
    }

    // Handles pending window messages (TraiterMessages) when none were handled
    // for the interval; the first call always handles them.
    void SiNecessaire();

private:
    std::chrono::milliseconds Intervalle;
    bool Active = true;
    bool DejaPompe = false;
    std::chrono::steady_clock::time_point DernierePompe;
};
