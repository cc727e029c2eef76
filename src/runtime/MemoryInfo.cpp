#include "runtime/MemoryInfo.h"

#include "platform/rtl/Format.h"

#include <malloc.h>

#include <cmath>

#include <QFile>

namespace zt {

namespace {

constexpr double kBytesPerMB = 1048576.0;

// A "Name:   1234 kB" line of /proc/self/status, in bytes; -1 when absent.
double StatusFieldBytes(const QByteArray& status, const QByteArray& name) {
  const int at = status.indexOf("\n" + name + ":");
  if (at < 0) return -1;
  const int start = at + name.size() + 2;
  const int end = status.indexOf('\n', start);
  const QByteArray value = status.mid(start, end < 0 ? -1 : end - start).trimmed();
  bool ok = false;
  const double kb = value.split(' ').value(0).toDouble(&ok);
  return ok ? kb * 1024.0 : -1;
}

}  // namespace

double ProcessMemoryMB() {
  QFile file(QStringLiteral("/proc/self/status"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray status = "\n" + file.readAll();
  // Anonymous resident pages are what this process alone holds: the nearest figure Linux keeps
  // to a private working set, and cheap to read.
  const double bytes = StatusFieldBytes(status, "RssAnon");
  return bytes < 0 ? 0 : bytes / kBytesPerMB;
}

double HeapMB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / kBytesPerMB;
}

QString HeapLabel() {
  return QStringLiteral("malloc");
}

QString SignedMBText(double value) {
  const QString digits = Format(QStringLiteral("%.1f"), {std::fabs(value)});
  const bool loss = value < 0 && digits != Format(QStringLiteral("%.1f"), {0.0});
  return (loss ? QStringLiteral("-") : QStringLiteral("+")) + digits;
}

QString MemorySummary() {
  return Format(QStringLiteral("Bellek: %.1f MB (%s: %.1f MB)"),
                {ProcessMemoryMB(), HeapLabel(), HeapMB()});
}

}  // namespace zt
