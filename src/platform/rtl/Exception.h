#pragma once

#include "platform/rtl/TObject.h"

#include <QString>
#include <exception>
#include <memory>
#include <string>

namespace zt {

// Base of every error the program raises. The message is the final text shown to the user.
// Exceptions are objects like any other (scripts catch them and read `Message`), and can be
// copied to the heap (`Clone`) and raised again with their dynamic type (`Raise`).
class Exception : public TObject, public std::exception {
  ZT_CLASS(Exception, TObject)
 public:
  explicit Exception(QString message = {});

  const QString& Message() const { return FMessage; }
  void SetMessage(QString message);
  const char* what() const noexcept override { return FUtf8.c_str(); }

  virtual std::unique_ptr<Exception> Clone() const { return std::make_unique<Exception>(*this); }
  [[noreturn]] virtual void Raise() const { throw *this; }

 private:
  QString FMessage;
  std::string FUtf8;
};

// Declares a descendant exception class: metadata, the base's constructors, Clone and Raise.
#define ZT_EXCEPTION(Self, Base)                              \
  class Self : public Base {                                  \
    ZT_CLASS(Self, Base)                                      \
   public:                                                    \
    using Base::Base;                                         \
    std::unique_ptr<::zt::Exception> Clone() const override { \
      return std::make_unique<Self>(*this);                   \
    }                                                         \
    [[noreturn]] void Raise() const override { throw *this; } \
  };

// The standard descendants of the runtime library.
ZT_EXCEPTION(EAbort, Exception)
ZT_EXCEPTION(EConvertError, Exception)
ZT_EXCEPTION(EVariantError, Exception)
ZT_EXCEPTION(EVariantTypeCastError, EVariantError)
ZT_EXCEPTION(EVariantOverflowError, EVariantError)
ZT_EXCEPTION(EVariantInvalidArgError, EVariantError)
ZT_EXCEPTION(EVariantBadIndexError, EVariantError)
ZT_EXCEPTION(EVariantArrayLockedError, EVariantError)
ZT_EXCEPTION(EVariantNotAnArrayError, EVariantError)
ZT_EXCEPTION(EVariantInvalidOpError, EVariantError)
ZT_EXCEPTION(EInvalidCast, Exception)
ZT_EXCEPTION(EInvalidPointer, Exception)
ZT_EXCEPTION(EInvalidOperation, Exception)
ZT_EXCEPTION(EArgumentException, Exception)
ZT_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ZT_EXCEPTION(ENotSupportedException, Exception)
ZT_EXCEPTION(ENotImplemented, Exception)
ZT_EXCEPTION(EInOutError, Exception)
ZT_EXCEPTION(EFileNotFoundException, EInOutError)
ZT_EXCEPTION(EStreamError, Exception)
ZT_EXCEPTION(EFOpenError, EStreamError)
ZT_EXCEPTION(EFCreateError, EStreamError)
ZT_EXCEPTION(EReadError, EStreamError)
ZT_EXCEPTION(EWriteError, EStreamError)
ZT_EXCEPTION(EListError, Exception)
ZT_EXCEPTION(EStringListError, Exception)
ZT_EXCEPTION(EComponentError, Exception)
ZT_EXCEPTION(EClassNotFound, Exception)
ZT_EXCEPTION(EPropertyError, Exception)
ZT_EXCEPTION(EIntError, Exception)
ZT_EXCEPTION(EDivByZero, EIntError)
ZT_EXCEPTION(ERangeError, EIntError)
ZT_EXCEPTION(EIntOverflow, EIntError)
ZT_EXCEPTION(EMathError, Exception)
ZT_EXCEPTION(EInvalidOp, EMathError)
ZT_EXCEPTION(EZeroDivide, EMathError)
ZT_EXCEPTION(EOverflow, EMathError)
ZT_EXCEPTION(EUnderflow, EMathError)
ZT_EXCEPTION(EOutOfMemory, Exception)
ZT_EXCEPTION(EAccessViolation, Exception)
// A broken assumption of the program (the platform's assertion failure).
ZT_EXCEPTION(EAssertionFailed, Exception)
ZT_EXCEPTION(EInvalidObjectReference, Exception)
// Bad text of a structured format (grammars, form texts).
ZT_EXCEPTION(EParserError, Exception)

}  // namespace zt
