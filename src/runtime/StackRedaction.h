#pragma once

#include <QString>

namespace zt {

// The engine's runtime errors carry a dump of the machine's stack after "Stack content is:". It
// can hold anything the script had in hand (tokens, personal data), so every text that leaves
// the runtime (log lines, shown errors, crash reports) has the dump replaced by " [REDACTED]."
// while the source position after it stays.
QString RedactStackContent(const QString& text);

}  // namespace zt
