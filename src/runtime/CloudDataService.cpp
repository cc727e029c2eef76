/*
 * Sends list, save, query and mail requests for a project to the cloud service and turns each JSON
 * reply into a success or an error callback. A request method checks what it can locally, builds
 * the body, posts it through TApiClient and leaves the answer to its matching Read method. Those
 * Read methods test the reply from the outside in: an object first, then its status, then the data
 * they need. No state is kept between calls; the callbacks travel inside the lambdas.
 */
#include "runtime/CloudDataService.h"

#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "runtime/ApiClient.h"
#include "runtime/JsonEnvelope.h"
#include "runtime/UiText.h"

namespace zt {
namespace {

// The language is picked before the number goes in, so the placeholder has to stand in both halves
// of the text. With 3, "item %d" becomes "item 3".
QString PickWithNumber(const char* text, int number) {
  return PickUiText(text).replace(QLatin1String("%d"), QString::number(number));
}

bool IsBlank(const QString& text) {
  return TrimControl(text).isEmpty();
}

// The reply's "message", or the fallback when it is missing or blank; passed on untrimmed.
QString MessageOr(const TJSONValue* reply, const char* fallback) {
  const QString message = ReadJsonText(reply, QStringLiteral("message"));
  return IsBlank(message) ? PickUiText(fallback) : message;
}

// Adapts the one-text error callback to the text and status pair that the API client reports. The
// callback is captured by copy because the request outlives the method that started it, and an
// empty one is skipped.
TApiError TransportError(const TCloudListError& onError) {
  return [onError](const QString& text, int status) {
    if (onError) onError(TCloudDataService::TransportErrorText(text, status));
  };
}

// Accepts a whole JSON number or a text holding one, since a flag or id may arrive either way: 12
// and " 12 " both give 12. A fraction, the text "1.5" or any other kind of value gives 0, so
// callers cannot tell those from a real zero.
std::int64_t IntegerOf(const TJSONValue* value) {
  // The cast only satisfies ObjectAs; the value is read and not changed.
  auto* self = const_cast<TJSONValue*>(value);
  if (auto* number = ObjectAs<TJSONNumber>(self))
    return number->IsInteger() ? number->AsInt64() : 0;
  if (auto* text = ObjectAs<TJSONString>(self)) {
    bool ok = false;
    const qlonglong parsed = text->Value().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  return 0;
}

// A present value that is not blank after trimming, as text.
QString FilledText(const TJSONValue* object, const char* key) {
  // Trimming only decides whether the text counts as blank; a filled text keeps its outer spaces.
  const QString text = ReadJsonText(object, QString::fromLatin1(key));
  return IsBlank(text) ? QString() : text;
}

}  // namespace

// Datasource numbers start at 1, so 1 gives the first entry and 11 the last. The order of the
// table is the meaning of the numbers, and the range test must grow with it. An empty result means
// the number is unsupported, which callers test for.
QString TCloudDataService::EndpointForDatasource(int datasource) {
  static const char* const kEndpoints[] = {
      "Items/listof",      "Products/listoff", "Customers/listoff", "Tasks/listoff",
      "Employees/listoff", "Threads/listoff",  "Types/listoff",     "Members/listoff",
      "Groups/listoff",    "Masters/listoff",  "Activities/listoff"};
  if (datasource < 1 || datasource > 11) return {};
  return QString::fromLatin1(kEndpoints[datasource - 1]);
}

// Derives the save endpoint from the list endpoint by keeping the part before the slash: 3 gives
// "Customers/listoff" and so "Customers/insertupdate". An unsupported number stays empty, and a
// new table entry gets its save endpoint without further work.
QString TCloudDataService::InsertUpdateEndpoint(int datasource) {
  const QString list = EndpointForDatasource(datasource);
  if (list.isEmpty()) return {};
  return list.left(list.indexOf(u'/')) + QStringLiteral("/insertupdate");
}

// Normalises the data to an array of objects and stamps each record with the given firm and
// project. One bad item rejects the whole save, because the text is written only after the loop
// has passed all records.
QString TCloudDataService::PrepareCloudSaveBody(const QString& jsonText, const QString& firmGuid,
                                                const QString& projectGuid) {
  std::unique_ptr<TJSONValue> parsed = ParseJson(jsonText);
  if (!parsed)
    throw EConvertError(
        PickUiText("Cloud data to save is not valid JSON.|Kaydedilecek cloud verisi "
                   "geçerli JSON değil."));
  std::unique_ptr<TJSONArray> records;
  if (AsJsonArray(parsed.get())) {
    // Ownership moves from parsed to records. The static_cast relies on the AsJsonArray test just
    // above.
    records.reset(static_cast<TJSONArray*>(parsed.release()));
  } else if (AsJsonObject(parsed.get())) {
    // A single object is wrapped, so {"Name":"A"} is sent as an array with one record and the loop
    // below handles one shape only.
    records = std::make_unique<TJSONArray>();
    records->Add(std::move(parsed));
  } else {
    throw EConvertError(
        PickUiText("Cloud data to save must be a JSON object or array.|Kaydedilecek "
                   "cloud verisi JSON nesnesi veya dizisi olmalı."));
  }
  for (int i = 0; i < records->Count(); ++i) {
    auto* record = AsJsonObject(records->Items(i));
    if (!record)
      throw EConvertError(
          PickWithNumber("Cloud data array item %d is not a JSON object.|Cloud "
                         "veri dizisinin %d. elemanı JSON nesnesi değil.",
                         i + 1));
    // Must be read before the loop below removes the pair. It goes back in as a number, so a
    // record that carried the text "1" is sent with 1.
    const std::int64_t deleted = IntegerOf(record->GetValue(QStringLiteral("Rec_Deleted")));
    // Removal repeats until no pair of that name is left, since a JSON object can hold a key
    // twice. Values the record brought for the two guids therefore give way to the arguments
    // instead of standing beside them.
    for (const char* key : {"FirmGuid", "ProjectGuid", "Rec_Deleted"})
      while (record->RemovePair(QString::fromLatin1(key))) {
      }
    record->AddPair(QStringLiteral("FirmGuid"), firmGuid)
        ->AddPair(QStringLiteral("ProjectGuid"), projectGuid)
        ->AddPair(QStringLiteral("Rec_Deleted"), std::make_unique<TJSONNumber>(deleted));
  }
  return WriteJson(*records, TJsonTextForm::AsciiEscaped);
}

QString TCloudDataService::TransportErrorText(const QString& text, int status) {
  // A status above zero is shown as an HTTP code: 404 with "Not found" gives "HTTP 404: Not
  // found". Otherwise the text stands alone. The text is inserted last, so a "%1" inside it is not
  // taken for a placeholder.
  if (status > 0) return QStringLiteral("HTTP %1: %2").arg(status).arg(text);
  return text;
}

// On success the callback receives the whole reply, with its status and message, and not just the
// data array. ReadQueryReply differs here, as it hands over only the rows.
void TCloudDataService::ReadListReply(TJSONValue* reply, const TCloudListSuccess& onSuccess,
                                      const TCloudListError& onError) {
  QString error;
  if (!AsJsonObject(reply)) {
    error = PickUiText(
        "The cloud service did not return a valid JSON object.|Cloud servisi geçerli "
        "bir JSON nesnesi döndürmedi.");
  } else if (!ReadJsonBool(reply, QStringLiteral("status"))) {
    error = MessageOr(reply,
                      "The cloud query service returned a failed response.|Cloud sorgu servisi "
                      "başarısız cevap döndürdü.");
  } else if (!AsJsonArray(JsonMember(reply, QStringLiteral("data")))) {
    error = PickUiText(
        "The cloud service data field is not a JSON array.|Cloud servisinin data alanı "
        "bir JSON dizisi değil.");
  } else {
    if (onSuccess) onSuccess(WriteJson(*reply, TJsonTextForm::AsciiEscaped));
    // Leaves before the shared error call at the end, which keeps a success from also reporting an
    // empty error.
    return;
  }
  if (onError) onError(error);
}

// A true status alone is not enough: the first data record can still report that nothing was
// saved. The record guid is optional, so a reply with no data, an empty array or a first item that
// is no object still succeeds, with an empty guid.
void TCloudDataService::ReadSaveReply(TJSONValue* reply, const TCloudSaveSuccess& onSuccess,
                                      const TCloudListError& onError) {
  if (!AsJsonObject(reply)) {
    if (onError)
      onError(
          PickUiText("The insert/update service did not return a valid JSON object.|Insert/update "
                     "servisi geçerli bir JSON nesnesi döndürmedi."));
    return;
  }
  if (!ReadJsonBool(reply, QStringLiteral("status"))) {
    if (onError)
      onError(MessageOr(reply,
                        "The cloud save service returned a failed response.|Cloud kayıt servisi "
                        "başarısız cevap döndürdü."));
    return;
  }
  QString recordGuid;
  auto* data = AsJsonArray(JsonMember(reply, QStringLiteral("data")));
  if (data && data->Count() > 0) {
    if (auto* first = AsJsonObject(data->Items(0))) {
      // Three spellings of the key are tried in this order and the first one holding a JSON string
      // wins, even if that string is empty.
      for (const char* key : {"RESULT_GUID", "Result_GUID", "ResultGuid"}) {
        if (auto* value = ObjectAs<TJSONString>(first->GetValue(QString::fromLatin1(key)))) {
          recordGuid = value->Value();
          break;
        }
      }
      // Only a RESULT_ID that is present can fail the save. 17 or "17" passes; 0, "0", a negative
      // number or text that is no integer fails, because IntegerOf turns the last into 0.
      if (TJSONValue* resultId = first->GetValue(QStringLiteral("RESULT_ID"));
          resultId && IntegerOf(resultId) <= 0) {
        // The most specific reason wins: ERR, then Description, then a fixed text, so the user
        // sees a message even when the service gave none.
        QString error = FilledText(first, "ERR");
        if (error.isEmpty()) error = FilledText(first, "Description");
        if (error.isEmpty())
          error = PickUiText(
              "Insert/update returned RESULT_ID=0.|Insert/update işlemi RESULT_ID=0 "
              "döndürdü.");
        if (onError) onError(error);
        return;
      }
    }
  }
  if (onSuccess) onSuccess(ReadJsonText(reply, QStringLiteral("message")), recordGuid);
}

// The data array holds result sets, each an array of rows. From "data":[[{"a":1}],[{"b":2}]] the
// callback receives [{"a":1}]; later sets are ignored.
void TCloudDataService::ReadQueryReply(TJSONValue* reply, const TCloudListSuccess& onSuccess,
                                       const TCloudListError& onError) {
  QString error;
  // Fetched ahead of the chain because several branches share it, but it is used only after the
  // object and status tests have passed.
  auto* data = AsJsonArray(JsonMember(reply, QStringLiteral("data")));
  if (!AsJsonObject(reply)) {
    error = PickUiText(
        "The SQL query service did not return a valid JSON object.|SQL sorgu servisi "
        "geçerli bir JSON nesnesi döndürmedi.");
  } else if (!ReadJsonBool(reply, QStringLiteral("status"))) {
    error = MessageOr(reply,
                      "The SQL query service returned a failed response.|SQL sorgu servisi "
                      "başarısız cevap döndürdü.");
  } else if (!data) {
    error = PickUiText(
        "The SQL query response has no data array.|SQL sorgu cevabında data dizisi "
        "bulunamadı.");
  } else if (data->Count() == 0) {
    // No result set at all counts as an empty result, so the caller still receives a JSON array to
    // parse.
    if (onSuccess) onSuccess(QStringLiteral("[]"));
    return;
  } else if (auto* firstSet = AsJsonArray(data->Items(0))) {
    if (onSuccess) onSuccess(WriteJson(*firstSet, TJsonTextForm::AsciiEscaped));
    return;
  } else {
    error = PickUiText(
        "The first SQL result-set is not a JSON array.|SQL sorgunun ilk result-set "
        "değeri JSON dizisi değil.");
  }
  if (onError) onError(error);
}

// Success carries a message just as failure does, which is why both callbacks have the same type.
// The fallback text is used for failures only, so a success message may be empty.
void TCloudDataService::ReadMailReply(TJSONValue* reply, const TCloudListError& onSuccess,
                                      const TCloudListError& onError) {
  if (!AsJsonObject(reply)) {
    if (onError)
      onError(
          PickUiText("The mail service did not return a valid JSON object.|E-posta servisi geçerli "
                     "bir JSON nesnesi döndürmedi."));
  } else if (ReadJsonBool(reply, QStringLiteral("status"))) {
    if (onSuccess) onSuccess(ReadJsonText(reply, QStringLiteral("message")));
  } else if (onError) {
    onError(MessageOr(reply,
                      "The mail service returned a failed response.|E-posta servisi başarısız "
                      "cevap döndürdü."));
  }
}

void TCloudDataService::FetchList(int datasource, const QString& firmGuid,
                                  const QString& projectGuid, const QString& filterGuid,
                                  const QString& filterText, TCloudListSuccess onSuccess,
                                  TCloudListError onError) {
  // An unsupported number ends here with an immediate error, before anything is sent.
  const QString endpoint = EndpointForDatasource(datasource);
  if (endpoint.isEmpty()) {
    if (onError)
      onError(
          PickWithNumber("This cloud datasource is not supported yet: %d|Bu cloud datasource "
                         "henüz desteklenmiyor: %d",
                         datasource));
    return;
  }
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("FirmGuid"), firmGuid)
      ->AddPair(QStringLiteral("ProjectGuid"), projectGuid)
      ->AddPair(QStringLiteral("FilterGuid"), filterGuid)
      ->AddPair(QStringLiteral("FilterStr"), filterText);
  // Both callbacks are captured by copy, because the reply arrives after this method and its
  // parameters are gone.
  TApiClient::PostJson(
      endpoint, std::move(body),
      [onSuccess, onError](TJSONValue* reply) { ReadListReply(reply, onSuccess, onError); },
      TransportError(onError));
}

// Runs two local checks, the endpoint and the body, and posts only when both pass. The reply goes
// to ReadSaveReply, which also looks inside the first record.
void TCloudDataService::SaveData(int datasource, const QString& firmGuid,
                                 const QString& projectGuid, const QString& jsonText,
                                 TCloudSaveSuccess onSuccess, TCloudListError onError) {
  const QString endpoint = InsertUpdateEndpoint(datasource);
  if (endpoint.isEmpty()) {
    if (onError)
      onError(
          PickWithNumber("Insert/update is not supported for this cloud datasource: %d|Bu "
                         "cloud datasource için insertupdate desteklenmiyor: %d",
                         datasource));
    return;
  }
  QString body;
  // PrepareCloudSaveBody reports bad data by throwing. The exception is turned into the error
  // callback here, so callers handle local and remote failures in the same way.
  try {
    body = PrepareCloudSaveBody(jsonText, firmGuid, projectGuid);
  } catch (const Exception& e) {
    if (onError) onError(e.Message());
    return;
  }
  // The body is already finished JSON text, so it goes out through PostJsonText and not through
  // PostJson, which takes an object.
  TApiClient::PostJsonText(
      endpoint, body,
      [onSuccess, onError](TJSONValue* reply) { ReadSaveReply(reply, onSuccess, onError); },
      TransportError(onError));
}

// The query text is sent unchanged and nothing is checked locally, so errors come from the reply
// or the transport.
void TCloudDataService::ExecuteQuery(const QString& firmGuid, const QString& projectGuid,
                                     const QString& queryText, TCloudListSuccess onSuccess,
                                     TCloudListError onError) {
  auto body = std::make_unique<TJSONObject>();
  // These keys start with a small letter, unlike those of FetchList and the saved records; each
  // endpoint has its own spelling, so do not unify them in passing.
  body->AddPair(QStringLiteral("firmGuid"), firmGuid)
      ->AddPair(QStringLiteral("projectGuid"), projectGuid)
      ->AddPair(QStringLiteral("queryText"), queryText);
  TApiClient::PostJson(
      QStringLiteral("Template/ExecuteQuery"), std::move(body),
      [onSuccess, onError](TJSONValue* reply) { ReadQueryReply(reply, onSuccess, onError); },
      TransportError(onError));
}

// Recipients go out as one text exactly as given; they are neither split nor checked here.
void TCloudDataService::SendNoReplay(const QString& firmGuid, const QString& projectGuid,
                                     const QString& recipients, const QString& subject,
                                     const QString& bodyText, TCloudListError onSuccess,
                                     TCloudListError onError) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("firmGuid"), firmGuid)
      ->AddPair(QStringLiteral("projectGuid"), projectGuid)
      ->AddPair(QStringLiteral("recipients"), recipients)
      ->AddPair(QStringLiteral("subject"), subject)
      ->AddPair(QStringLiteral("bodyText"), bodyText);
  TApiClient::PostJson(
      QStringLiteral("Mail/SendNoReplay"), std::move(body),
      [onSuccess, onError](TJSONValue* reply) { ReadMailReply(reply, onSuccess, onError); },
      TransportError(onError));
}

}  // namespace zt
