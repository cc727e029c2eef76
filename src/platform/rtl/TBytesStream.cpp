#include "platform/rtl/TBytesStream.h"

namespace zt {

ZT_DEFINE_CLASS(TBytesStream, TMemoryStream)

}  // namespace zt
