/*
 * Stores the parameters of a REST request and turns them, together with the client's settings,
 * into an HTTP request. The list keeps insertion order, and that order decides how query pairs and
 * headers are sent and which of several bodies is used. The builder fills the URL first, then
 * copies the script's headers, then chooses a body, and adds the default headers last so that they
 * cannot displace the script's own.
 */
#include "services/RestParameters.h"

#include "platform/rtl/TMemoryStream.h"

#include <QUrl>
#include <algorithm>

namespace zt {

namespace {

using Kind = TRESTRequestParameterKind;

// Encodes the UTF-8 bytes, so "a b&c" becomes "a%20b%26c" and cannot break up a query. The result
// is pure ASCII, which makes the Latin-1 conversion lossless.
QString Encoded(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Copies the whole buffer from its beginning, wherever the stream's position stands, so the same
// parameter can be sent repeatedly.
QByteArray StreamBytes(TMemoryStream& stream) {
  return QByteArray(stream.Memory(), static_cast<qsizetype>(stream.Size()));
}

// Values are encoded, so a slash in one does not add a path level: "users/{id}" with id "a/b"
// gives "users/a%2Fb". A placeholder without a matching segment stays in the text as it is.
QString FilledResource(QString resource, const TRESTRequestParameterList& params) {
  for (const auto& param : params.Items())
    if (param->Kind == Kind::pkURLSEGMENT)
      resource.replace(QLatin1Char('{') + param->Name + QLatin1Char('}'), Encoded(param->Value));
  return resource;
}

// Leaves exactly one slash at the seam: "base//" and "/items" give "base/items". With an empty
// resource the base is returned untouched, including its trailing slashes.
QString JoinedUrl(const QString& base, const QString& resource) {
  if (resource.isEmpty()) return base;
  QString left = base;
  while (left.endsWith(QLatin1Char('/'))) left.chop(1);
  QString right = resource;
  while (right.startsWith(QLatin1Char('/'))) right.remove(0, 1);
  return left + QLatin1Char('/') + right;
}

QString FormEncoded(const TRESTRequestParameterList& params, Kind kind) {
  QStringList pairs;
  for (const auto& param : params.Items())
    if (param->Kind == kind)
      pairs << Encoded(param->Name) + QLatin1Char('=') + Encoded(param->Value);
  return pairs.join(QLatin1Char('&'));
}

bool FormFieldsGoToQuery(TRESTRequestMethod method) {
  return method == TRESTRequestMethod::rmGET || method == TRESTRequestMethod::rmDELETE;
}

// Continues a query that is already there: "x?y=1" plus "a=2" gives "x?y=1&a=2". An empty query
// adds no stray question mark.
void AddQuery(QString& url, const QString& query) {
  if (query.isEmpty()) return;
  url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

// A request carries one body. When a script has set more than one body parameter (a text body
// next to a stream set through another name), the one it added last is the one it means.
const TRESTRequestParameter* BodyParameter(const TRESTRequestParameterList& params) {
  const auto& items = params.Items();
  const auto found = std::find_if(items.rbegin(), items.rend(), [](const auto& param) {
    return param->Kind == Kind::pkREQUESTBODY;
  });
  // Null tells the builder to fall back to the form fields. The pointer belongs to the list.
  return found == items.rend() ? nullptr : found->get();
}

// Adds the header only if none of that name exists; it does not overwrite. The comparison ignores
// case because HTTP header names do.
void SetHeader(THttpHeaders& headers, const QString& name, const QString& value) {
  for (auto& header : headers)
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return;
  headers.emplace_back(name, value);
}

}  // namespace

QString RestMethodName(TRESTRequestMethod method) {
  switch (method) {
    case TRESTRequestMethod::rmPOST:
      return QStringLiteral("POST");
    case TRESTRequestMethod::rmPUT:
      return QStringLiteral("PUT");
    case TRESTRequestMethod::rmGET:
      return QStringLiteral("GET");
    case TRESTRequestMethod::rmDELETE:
      return QStringLiteral("DELETE");
    case TRESTRequestMethod::rmPATCH:
      return QStringLiteral("PATCH");
  }
  return QStringLiteral("GET");
}

// Returns the first match or null. The list keeps ownership, and the pointer holds until that
// parameter is removed, since each one has its own allocation.
TRESTRequestParameter* TRESTRequestParameterList::Find(const QString& name, Kind kind) const {
  for (const auto& param : FItems)
    if (param->Kind == kind && param->Name == name) return param.get();
  return nullptr;
}

void TRESTRequestParameterList::Remove(const QString& name, Kind kind) {
  std::erase_if(FItems,
                [&](const auto& param) { return param->Kind == kind && param->Name == name; });
}

void TRESTRequestParameterList::RemoveKind(Kind kind) {
  std::erase_if(FItems, [&](const auto& param) { return param->Kind == kind; });
}

// Does not look for duplicates; callers wanting a single value remove the old one first. The
// returned reference survives later additions.
TRESTRequestParameter& TRESTRequestParameterList::AddText(const QString& name, const QString& value,
                                                          Kind kind, const QString& contentType) {
  auto param = std::make_unique<TRESTRequestParameter>();
  param->Name = name;
  param->Value = value;
  param->Kind = kind;
  param->ContentType = contentType;
  FItems.push_back(std::move(param));
  return *FItems.back();
}

TRESTRequestParameter& TRESTRequestParameterList::AddStream(const QString& name, TStream* stream,
                                                            Kind kind, const QString& contentType) {
  TRESTRequestParameter& param = AddText(name, {}, kind, contentType);
  // Created even for a null stream: its presence makes the builder send these bytes, here none,
  // instead of Value.
  param.Stream = std::make_unique<TMemoryStream>();
  if (stream) param.Stream->LoadFromStream(stream);
  return param;
}

THttpRequest BuildRestHttpRequest(const TRESTRequestShape& shape,
                                  const TRESTRequestParameterList& params) {
  THttpRequest request;
  request.Method = RestMethodName(shape.Method);
  request.Url = JoinedUrl(shape.BaseURL, FilledResource(shape.Resource, params));
  AddQuery(request.Url, FormEncoded(params, Kind::pkQUERY));

  for (const auto& param : params.Items())
    if (param->Kind == Kind::pkHTTPHEADER) request.Headers.emplace_back(param->Name, param->Value);

  QString contentType;
  const QString formFields = FormEncoded(params, Kind::pkGETorPOST);
  // A body parameter excludes the form fields altogether: they go neither into the body nor into
  // the query.
  if (const TRESTRequestParameter* body = BodyParameter(params)) {
    request.Body = body->Stream ? StreamBytes(*body->Stream) : body->Value.toUtf8();
    contentType = body->ContentType.isEmpty() ? shape.DefaultContentType : body->ContentType;
  } else if (FormFieldsGoToQuery(shape.Method)) {
    AddQuery(request.Url, formFields);
  } else if (!formFields.isEmpty()) {
    // The fields are already percent-encoded, so every character fits in one byte.
    request.Body = formFields.toLatin1();
    contentType = QStringLiteral("application/x-www-form-urlencoded");
  }

  // Headers the script set itself win over the component's own.
  if (!contentType.isEmpty())
    SetHeader(request.Headers, QStringLiteral("Content-Type"), contentType);
  if (!shape.Accept.isEmpty()) SetHeader(request.Headers, QStringLiteral("Accept"), shape.Accept);
  if (!shape.UserAgent.isEmpty())
    SetHeader(request.Headers, QStringLiteral("User-Agent"), shape.UserAgent);
  return request;
}

}  // namespace zt
