/*
 * Keeps the parser's error texts as shared constants, so code that raises an error names a text
 * rather than spelling it out. Being inline, each has one definition however many sources include
 * the header, and they point to literals, so nobody frees them. A "%1" marks where a value must be
 * filled in; texts without it take none.
 */
#pragma once

// Texts the parser raises. The grammar texts take the name of the rule being matched.
namespace zt::ParserMessages {

inline constexpr const char* kLiteralNotTerminated =
    "Incorrect grammar. Literal string not terminated on '%1'";
inline constexpr const char* kSubexpressionNotTerminated =
    "Incorrect grammar. Subexpression not terminated on '%1'";
inline constexpr const char* kSubexpressionEmpty =
    "Incorrect grammar. Subexpression is empty on '%1'";
inline constexpr const char* kCannotClearWhenParsing = "Cannot clear parser when parsing";
inline constexpr const char* kInvalidIncludedInputBuffer =
    "Invalid included input buffer. Each nodes must begin and end on the same input buffer";
// Has letters outside ASCII, so turning it into a string must use the encoding its bytes are
// stored in, or they come out garbled.
inline constexpr const char* kPositionOutOfSource =
    "Tentativa de acessar uma posição inexistente no fonte";
inline constexpr const char* kContinueOnRemarksOutside =
    "SetContinueOnRemarks should only be called when processing input remarks";
inline constexpr const char* kCurrentInputPosOutside =
    "SetCurrentInputPos should only be called when processing input remarks";
inline constexpr const char* kCurrentMaxInputPosOutside =
    "SetCurrentMaxInputPos should only be called when processing input remarks";
inline constexpr const char* kInputOutside =
    "SetInput should only be called when processing input remarks";
inline constexpr const char* kIncludeInputOutside =
    "IncludeInput should only be called when processing input remarks";
inline constexpr const char* kIncludeNestingTooDeep = "Included input buffers nested too deeply";
// Here "%1" stands for the index, not a rule name.
inline constexpr const char* kListIndexOutOfBounds = "List index out of bounds (%1)";

}  // namespace zt::ParserMessages
