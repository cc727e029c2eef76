/*
 * Provides the class definition behind the grammar-fault exception its header declares.
 */
#include "engine/core/ParserError.h"

namespace zt {

ZT_DEFINE_CLASS(EParserError, Exception)

}  // namespace zt
