#pragma once

#include <QString>

namespace zt {

// Text rewrites the runtime applies to project units before the engine sees them, and to the
// engine's messages before they are shown.

// Line breaks become CR LF; "x.Items.Add(" becomes "x.AddItem(" (list controls take items that
// way here).
QString NormalizeScriptSource(const QString& source);
// Rebuilds the form design's event list from its On... lines: each becomes a binding
// "Owner.Event=Handler" (the form itself is "Self"), and a child with a click or tap handler gets
// "HitTest = True" in place of the line so that it receives the click.
QString FixupDesignResource(const QString& design, const QString& unitName);
// Group 1 of the design's first "object Name: Class" line, else "T" + the unit name.
QString DesignFormClassName(const QString& design, const QString& unitName);
// Comments out the unit's form directive with the design's class name, or adds one below the
// last line. Either way every line stays where the user wrote it.
QString RewriteFormDirective(const QString& source, const QString& formClassName,
                             const QString& unitName);
// Comments out class directives ("{$CLASS T{Name}}" becomes "//{$CLASS TName}").
QString RewriteClassDirective(const QString& source);
// A runtime error reported at an empty line just below a non-empty one points at that line.
QString FormatRuntimeError(const QString& message, const QString& sourceText);
// The exception message trimmed, cut before the stack dump, on one line.
QString CompactExceptionText(const QString& message);
// Spaces and control characters removed at both ends (the runtime's trimming of names and
// design texts).
QString TrimControls(const QString& text);
// The unit after "File library " and the row after "Source position:" of an engine message.
void ParseErrorLocation(const QString& message, QString& unitName, int& line);

}  // namespace zt
