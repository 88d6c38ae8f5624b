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

// The bytes [start, start + length) of the lock file, length 0 to its end, locked through a
// descriptor of their own; null with a message when the file cannot be opened, when another
// holder has one of them (busy) or when the system refuses (failed, with its reason).
std::unique_ptr<RecordLock> lockBytes(const QString &path, off_t start, off_t length,
                                      const QString &busy, const QString &failed, QString *error)
{
    // Close-on-exec: a program started while the lock is held must not keep it alive.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, QStringLiteral("Não foi possível abrir o arquivo de bloqueios %1: %2")
                            .arg(path, systemError(errno)));
        return nullptr;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return std::make_unique<FileRecordLock>(fd);

    const int code = errno;
    ::close(fd);
    if (code == EAGAIN || code == EACCES)
        setError(error, busy);
    else
        setError(error, failed.arg(path, systemError(code)));
    return nullptr;
}

} // namespace

FileRecordLocks::FileRecordLocks(const QString &lockFilePath) : m_path(lockFilePath) {}

std::unique_ptr<RecordLock> FileRecordLocks::tryLock(const QString &table, const QString &key,
                                                     QString *error)
{
    return lockBytes(m_path, off_t(recordLockOffset(table, key)), 1, recordLockedMessage(),
                     QStringLiteral("Não foi possível bloquear o registro em %1: %2"), error);
}

std::unique_ptr<RecordLock> FileRecordLocks::tryLockAll(QString *error)
{
    // From byte 0 to the end of any offset: every row's byte at once.
    return lockBytes(m_path, 0, 0,
                     QStringLiteral("Há registros em uso por outra estação de trabalho."),
                     QStringLiteral("Não foi possível bloquear os registros em %1: %2"), error);
}

} // namespace store

#endif // Q_OS_UNIX
