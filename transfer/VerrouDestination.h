#pragma once
// One pass at a time into a destination: a copy holds an exclusive lock on the
// written folder of each destination template for its whole run, so that the
// nightly batch program and the window (or two batch programs) never copy the same
// school into the same folders at once. The lock is advisory and dies with its
// process: a killed run leaves nothing to clear.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TVerrouDestination
{
public:
    TVerrouDestination() = default;
    ~TVerrouDestination();
    TVerrouDestination(TVerrouDestination &&autre) noexcept;
    TVerrouDestination &operator=(TVerrouDestination &&autre) noexcept;
    TVerrouDestination(const TVerrouDestination &) = delete;
    TVerrouDestination &operator=(const TVerrouDestination &) = delete;

    // Takes the lock on an existing folder. False when another copy holds it; a
    // folder that cannot be opened is no lock to take (true, nothing held).
    bool Prendre(const QString &dossier);

private:
    void Liberer();
#ifdef Q_OS_WIN
    void *m_poignee = nullptr; // a file opened without sharing in the folder, removed when closed
#else
    int m_fd = -1; // the folder itself, under flock
#endif
};

// The locks of a run on several folders (each taken once, the nearest existing
// folder standing for one not made yet): occupe receives the first folder another
// copy holds, and nothing stays locked then.
std::vector<TVerrouDestination> VerrouillerDestinations(const QStringList &dossiers, QString &occupe);
