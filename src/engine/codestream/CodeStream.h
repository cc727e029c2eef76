#pragma once

#include <QString>
#include <cstdint>

namespace zt {

class TStream;
class TvxScripterServices;
class TvxScript;

// The compiled-code stream of a unit: a fixed header, the implicit classes of the registry, the
// used units, the symbol information and the instructions with their operands as code
// generation left them. Classes and members travel by index and name, so that a loading host
// binds them by name when its registry differs from the writer's.
inline constexpr std::uint8_t kCompiledCodeVersion = 4;
inline constexpr int kCompiledCodeHeaderSize = 92;
inline constexpr int kImplicitClassRecordSize = 28;
inline constexpr int kUsedUnitRecordSize = 12;
inline constexpr int kInstructionRecordSize = 40;
// "zuVezaru Executable File" and U+001A.
QString CompiledCodeSignature();

// Writes the unit's stream into `stream`, which is emptied first; expands the unit's debug
// information. Failures become "Unable to write stream (...)".
void WriteCompiledCode(TvxScript& script, TStream& stream);
// Rebuilds the unit from `stream`, starting at its position. The stream is untrusted: every
// count, size and length is checked against what is left, so a damaged stream ends in
// "Unable to read stream (...)" (or the signature and version errors), never in a crash or a
// huge allocation. Operand indexes are checked when the machine binds the code.
void ReadCompiledCode(TvxScript& script, TStream& stream, bool defineBehavior);
// Gives `copy` the compiled code of `original` (compiled first when needed) as reading the
// original's stream into it would, without its behavior declared; the copies of one original
// share one reading of its stream.
void CopyCompiledCode(TvxScript& original, TvxScript& copy);
// The same, and the copy's code bound now, as its first run would bind it: with the binding the
// copies of `original` share when one of them has made one (the copies that run script objects,
// whose units gain nothing after their code that binding would find).
void CopyBoundCompiledCode(TvxScript& original, TvxScript& copy);

// Compiles the unit when needed, empties `stream` and writes the unit's code into it.
void SaveCodeToStream(TvxScript& script, TStream& stream);
void LoadCodeFromStream(TvxScript& script, TStream& stream);
// A file that cannot be written fails with "Unable to save file NAME".
void SaveCodeToFile(TvxScript& script, const QString& fileName);
void LoadCodeFromFile(TvxScript& script, const QString& fileName);

// The "PCode" data of a host component: an Int32 length n and the n bytes of its current unit's
// compiled code.
void WritePCodeData(TvxScripterServices& scripter, TStream& stream);
void ReadPCodeData(TvxScripterServices& scripter, TStream& stream);

}  // namespace zt
