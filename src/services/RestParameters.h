#pragma once

#include "platform/net/HttpTypes.h"
#include "platform/rtl/RttiDeclare.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace zt {

class TMemoryStream;
class TStream;

ZT_ENUM(TRESTRequestMethod, rmPOST, rmPUT, rmGET, rmDELETE, rmPATCH)

// Where a parameter goes in the request. pkGETorPOST is a form field: in the query of a GET or
// DELETE, in a form-encoded body otherwise.
ZT_ENUM(TRESTRequestParameterKind, pkGETorPOST, pkURLSEGMENT, pkHTTPHEADER, pkREQUESTBODY, pkQUERY)

QString RestMethodName(TRESTRequestMethod method);

struct TRESTRequestParameter {
  QString Name;
  QString Value;
  // Set for stream values; the parameter owns its copy of the caller's bytes.
  std::unique_ptr<TMemoryStream> Stream;
  TRESTRequestParameterKind Kind = TRESTRequestParameterKind::pkGETorPOST;
  QString ContentType;
};

// The parameters of one REST request in the order they were added. Lookups match the name
// exactly (case-sensitive) together with the kind, so a header and a query parameter of the same
// name live side by side.
class TRESTRequestParameterList {
 public:
  TRESTRequestParameter* Find(const QString& name, TRESTRequestParameterKind kind) const;
  // Removes every parameter of that name and kind.
  void Remove(const QString& name, TRESTRequestParameterKind kind);
  void RemoveKind(TRESTRequestParameterKind kind);
  TRESTRequestParameter& AddText(const QString& name, const QString& value,
                                 TRESTRequestParameterKind kind, const QString& contentType = {});
  // Copies the whole stream, from its start; a nil stream adds an empty one.
  TRESTRequestParameter& AddStream(const QString& name, TStream* stream,
                                   TRESTRequestParameterKind kind, const QString& contentType);
  void Clear() { FItems.clear(); }

  const std::vector<std::unique_ptr<TRESTRequestParameter>>& Items() const { return FItems; }

 private:
  std::vector<std::unique_ptr<TRESTRequestParameter>> FItems;
};

// What the parameters make of a request besides the client's settings.
struct TRESTRequestShape {
  TRESTRequestMethod Method = TRESTRequestMethod::rmGET;
  QString BaseURL;
  QString Resource;
  QString Accept;
  QString UserAgent;
  // Content type of a body whose parameter names none.
  QString DefaultContentType;
};

// The HTTP request that the shape and parameters describe: URL segments filled into the
// resource's {name} placeholders, query parameters appended, headers sent as given, the body
// from the last body parameter or else from the form fields.
THttpRequest BuildRestHttpRequest(const TRESTRequestShape& shape,
                                  const TRESTRequestParameterList& params);

}  // namespace zt
