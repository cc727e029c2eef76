/*
 * Defines the class entries of the exception hierarchy and the message handling its members share.
 * The message is held twice, as a QString for Message and as UTF-8 for what(), and SetMessage is
 * the place where both are written together.
 */
#include "platform/rtl/Exception.h"

namespace zt {

// The pairs repeat the class and base names declared in the header, in the same order, with each
// base listed before its descendants.
ZT_DEFINE_CLASS(Exception, TObject)
ZT_DEFINE_CLASS(EAbort, Exception)
ZT_DEFINE_CLASS(EConvertError, Exception)
ZT_DEFINE_CLASS(EVariantError, Exception)
ZT_DEFINE_CLASS(EVariantTypeCastError, EVariantError)
ZT_DEFINE_CLASS(EVariantOverflowError, EVariantError)
ZT_DEFINE_CLASS(EVariantInvalidArgError, EVariantError)
ZT_DEFINE_CLASS(EVariantBadIndexError, EVariantError)
ZT_DEFINE_CLASS(EVariantArrayLockedError, EVariantError)
ZT_DEFINE_CLASS(EVariantNotAnArrayError, EVariantError)
ZT_DEFINE_CLASS(EVariantInvalidOpError, EVariantError)
ZT_DEFINE_CLASS(EInvalidCast, Exception)
ZT_DEFINE_CLASS(EInvalidPointer, Exception)
ZT_DEFINE_CLASS(EInvalidOperation, Exception)
ZT_DEFINE_CLASS(EArgumentException, Exception)
ZT_DEFINE_CLASS(EArgumentOutOfRangeException, EArgumentException)
ZT_DEFINE_CLASS(ENotSupportedException, Exception)
ZT_DEFINE_CLASS(ENotImplemented, Exception)
ZT_DEFINE_CLASS(EInOutError, Exception)
ZT_DEFINE_CLASS(EFileNotFoundException, EInOutError)
ZT_DEFINE_CLASS(EStreamError, Exception)
ZT_DEFINE_CLASS(EFOpenError, EStreamError)
ZT_DEFINE_CLASS(EFCreateError, EStreamError)
ZT_DEFINE_CLASS(EReadError, EStreamError)
ZT_DEFINE_CLASS(EWriteError, EStreamError)
ZT_DEFINE_CLASS(EListError, Exception)
ZT_DEFINE_CLASS(EStringListError, Exception)
ZT_DEFINE_CLASS(EComponentError, Exception)
ZT_DEFINE_CLASS(EClassNotFound, Exception)
ZT_DEFINE_CLASS(EPropertyError, Exception)
ZT_DEFINE_CLASS(EIntError, Exception)
ZT_DEFINE_CLASS(EDivByZero, EIntError)
ZT_DEFINE_CLASS(ERangeError, EIntError)
ZT_DEFINE_CLASS(EIntOverflow, EIntError)
ZT_DEFINE_CLASS(EMathError, Exception)
ZT_DEFINE_CLASS(EInvalidOp, EMathError)
ZT_DEFINE_CLASS(EZeroDivide, EMathError)
ZT_DEFINE_CLASS(EOverflow, EMathError)
ZT_DEFINE_CLASS(EUnderflow, EMathError)
ZT_DEFINE_CLASS(EOutOfMemory, Exception)
ZT_DEFINE_CLASS(EAccessViolation, Exception)
ZT_DEFINE_CLASS(EAssertionFailed, Exception)
ZT_DEFINE_CLASS(EInvalidObjectReference, Exception)
ZT_DEFINE_CLASS(EParserError, Exception)

Exception::Exception(QString message) {
  // Goes through SetMessage so that the UTF-8 copy is filled from the start.
  SetMessage(std::move(message));
}

void Exception::SetMessage(QString message) {
  FMessage = std::move(message);
  // Converts from FMessage because the parameter has just been moved from. Doing it here lets
  // what(), which is noexcept, return a stored pointer; a pointer obtained earlier may no longer
  // be valid after this assignment.
  FUtf8 = FMessage.toStdString();
}

}  // namespace zt
