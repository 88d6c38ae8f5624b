#include "store/recordlock.h"

#include <QFile>

#ifdef Q_OS_UNIX

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Open file description locks belong to the descriptor's open file description, not to the
// process: a second descriptor of the same file in this process is refused, closing another
// descriptor of the file drops nothing, and the kernel releases the lock when the holder dies.
class FileRecordLock final : public RecordLock
{
public:
    explicit FileRecordLock(int fd) : m_fd(fd) {}
    ~FileRecordLock() override { ::close(m_fd); }

private:
    int m_fd;
};

} // namespace

FileRecordLocks::FileRecordLocks(const QString &lockFilePath) : m_path(lockFilePath) {}

std::unique_ptr<RecordLock> FileRecordLocks::tryLock(const QString &table, const QString &key,
                                                     QString *error)
{
    // Close-on-exec: a program started while the lock is held must not keep it alive.
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, QStringLiteral("Não foi possível abrir o arquivo de bloqueios %1: %2")
                            .arg(m_path, systemError(errno)));
        return nullptr;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(recordLockOffset(table, key));
    lock.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return std::make_unique<FileRecordLock>(fd);

    const int code = errno;
    ::close(fd);
    if (code == EAGAIN || code == EACCES) {
        setError(error, recordLockedMessage());
    } else {
        setError(error, QStringLiteral("Não foi possível bloquear o registro em %1: %2")
                            .arg(m_path, systemError(code)));
    }
    return nullptr;
}

std::unique_ptr<RecordLock> FileRecordLocks::tryLockAll(QString *error)
{
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, QStringLiteral("Não foi possível abrir o arquivo de bloqueios %1: %2")
                            .arg(m_path, systemError(errno)));
        return nullptr;
    }
    // From byte 0 to the end of any offset: every row's byte at once.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return std::make_unique<FileRecordLock>(fd);
    const int code = errno;
    ::close(fd);
    if (code == EAGAIN || code == EACCES) {
        setError(error, QStringLiteral("Há registros em uso por outra estação de trabalho."));
    } else {
        setError(error, QStringLiteral("Não foi possível bloquear os registros em %1: %2")
                            .arg(m_path, systemError(code)));
    }
    return nullptr;
}

} // namespace store

#endif // Q_OS_UNIX
