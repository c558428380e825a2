/*
 * Holds one exclusive, advisory lock per destination folder for a run. On Windows the lock is a
 * hidden file opened without sharing and deleted on close; elsewhere it is flock on the folder
 * itself. VerrouillerDestinations locks each distinct canonical folder in turn. At the first one
 * another copy holds, it returns empty, so the locks already taken are released by their
 * destructors.
 */
#include "transfer/VerrouDestination.h"

#include "transfer/Gabarits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

TVerrouDestination::~TVerrouDestination()
{
    Liberer();
}

TVerrouDestination::TVerrouDestination(TVerrouDestination &&autre) noexcept
{
    *this = std::move(autre);
}

TVerrouDestination &TVerrouDestination::operator=(TVerrouDestination &&autre) noexcept
{
    if (this != &autre) {
        // Releases what this object held first, and the exchange leaves the moved-from object
        // nothing to close twice.
        Liberer();
#ifdef Q_OS_WIN
        m_poignee = std::exchange(autre.m_poignee, nullptr);
#else
        m_fd = std::exchange(autre.m_fd, -1);
#endif
    }
    return *this;
}

#ifdef Q_OS_WIN

bool TVerrouDestination::Prendre(const QString &dossier)
{
    const std::wstring chemin = QDir::toNativeSeparators(QDir(dossier).filePath(QStringLiteral(".tramelo-verrou")))
                                    .toStdWString();
    const HANDLE poignee = ::CreateFileW(chemin.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (poignee == INVALID_HANDLE_VALUE)
        return ::GetLastError() != ERROR_SHARING_VIOLATION;
    m_poignee = poignee;
    return true;
}

void TVerrouDestination::Liberer()
{
    if (m_poignee)
        ::CloseHandle(static_cast<HANDLE>(m_poignee));
    m_poignee = nullptr;
}

#else

bool TVerrouDestination::Prendre(const QString &dossier)
{
    const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // With LOCK_NB a held lock fails at once with EWOULDBLOCK; other errors count as nothing
        // to lock.
        const bool occupe = errno == EWOULDBLOCK;
        ::close(fd);
        return !occupe;
    }
    m_fd = fd;
    return true;
}

void TVerrouDestination::Liberer()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

#endif

std::vector<TVerrouDestination> VerrouillerDestinations(const QStringList &dossiers, QString &occupe)
{
    std::vector<TVerrouDestination> verrous;
    QStringList pris;
    for (const QString &dossier : dossiers) {
        // One lock per folder: a second one on it from this very run would be refused.
        const QString canonique = QFileInfo(DossierExistant(dossier)).canonicalFilePath();
        if (canonique.isEmpty() || pris.contains(canonique))
            continue;
        TVerrouDestination verrou;
        if (!verrou.Prendre(canonique)) {
            occupe = dossier;
            // Returning empty destroys verrous, closing every lock taken so far.
            return {};
        }
        pris << canonique;
        verrous.push_back(std::move(verrou));
    }
    return verrous;
}
