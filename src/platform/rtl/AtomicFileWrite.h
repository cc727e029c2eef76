#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace zt {

// Replaces the file's content all at once: the data goes to a new file beside it, reaches the disk,
// and is then renamed over the old one, so a reader sees either the old or the new content, never
// a torn one. With Mode (such as 0600 for files that hold secrets) the file gets exactly those
// permission bits, and the new file never has wider ones; without it an existing file keeps its
// mode and a new one gets the usual 0666 less the umask. Failures raise EFCreateError
// "Cannot create file \"%s\". %s"; the old file is then untouched.
void WriteFileAtomically(const QString& FileName, const QByteArray& Data,
                         std::optional<std::uint32_t> Mode = std::nullopt);

}  // namespace zt
