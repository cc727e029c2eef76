/*
 * Writes a file by way of a temporary sibling, so that the target name changes over in one step.
 * CreateSibling makes the new file, WriteAll fills it, and fsync and close must both succeed
 * before rename puts it in place; a final sync of the directory follows. Until the rename the
 * target is only read for its mode, and a failure after the sibling exists removes it before the
 * error is raised.
 */
#include "platform/rtl/AtomicFileWrite.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace zt {

namespace {

[[noreturn]] void CreateError(const QString& fileName, int error) {
  throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(QFileInfo(fileName).absoluteFilePath(),
                               QString::fromLocal8Bit(std::strerror(error))));
}

// Opens a file beside the target that did not exist before, with at most the given rights.
int CreateSibling(const QByteArray& target, mode_t rights, QByteArray& tempName) {
  // Only a name that is taken leads to another try. After the last one errno is still EEXIST,
  // which the caller reports.
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempName = target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    // O_EXCL makes open fail on an existing name instead of writing into someone else's file.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, rights);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. Empty data
    // succeeds without a call.
    const ssize_t n = ::write(fd, p, static_cast<std::size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

void SyncDirectoryOf(const QByteArray& target) {
  const QByteArray dir = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const QString& FileName, const QByteArray& Data,
                         std::optional<std::uint32_t> Mode) {
  const QByteArray target = QFile::encodeName(FileName);
  // Stays empty for a new file without Mode; fchmod is then skipped and the umask keeps its
  // effect.
  std::optional<mode_t> rights;
  if (Mode) {
    rights = static_cast<mode_t>(*Mode & 07777);
  } else if (struct stat existing{}; ::stat(target.constData(), &existing) == 0) {
    rights = existing.st_mode & 07777;
  }

  QByteArray tempName;
  const int fd = CreateSibling(target, rights.value_or(0666), tempName);
  if (fd < 0) CreateError(FileName, errno);
  // fchmod gives exact bits, which the umask may have narrowed at creation.
  const bool written =
      WriteAll(fd, Data) && (!rights || ::fchmod(fd, *rights) == 0) && ::fsync(fd) == 0;
  // Saved at once, since close may overwrite errno.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : writeError;
    ::unlink(tempName.constData());
    CreateError(FileName, error);
  }
  if (::rename(tempName.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(tempName.constData());
    CreateError(FileName, error);
  }
  SyncDirectoryOf(target);
}

}  // namespace zt
