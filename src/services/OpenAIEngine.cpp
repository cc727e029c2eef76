/*
 * Posts one user text to a chat-completions service and takes the answer out of the JSON reply.
 * SendAIMessage needs a token from SetToken first; it builds the JSON through RequestBody, sends
 * it and hands the reply text to AnswerOf. FLastError describes the latest call, while
 * FNewMessageContent changes only when an answer was read. The two memo fields are held by
 * reference, and Notification clears them when a memo is removed.
 */
#include "services/OpenAIEngine.h"

#include "platform/net/HttpClient.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Edit.h"

namespace zt {

ZT_DEFINE_CLASS(TztOpenAIEngine, TComponent)

namespace {

const QString kChatCompletionsPath = QStringLiteral("/v1/chat/completions");

// The reply's structure is the service's promise: a reply that breaks it where an object must
// be is a type error, as any failed object cast is.
template <class T>
T* Expect(TJSONValue* value) {
  // dynamic_cast gives null for a null pointer too, so an absent member throws just like one of
  // the wrong type.
  auto* typed = dynamic_cast<T*>(value);
  if (!typed) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return typed;
}

// An absent content and a JSON null both become an empty text, so an empty answer can come with an
// empty LastError.
QString ContentText(const TJSONValue* content) {
  if (!content || content->IsNull()) return {};
  return content->Value();
}

}  // namespace

TztOpenAIEngine::TztOpenAIEngine(TComponent* AOwner) : TComponent(AOwner) {
  WantNotifications();
}

TztOpenAIEngine::~TztOpenAIEngine() {
  SetChatMemo(nullptr);
  SetMemoQuery(nullptr);
}

QString TztOpenAIEngine::RequestBody(const QString& AText) const {
  // Ownership moves inward to outward: the message into the array, the array into the body, which
  // frees the whole tree on return.
  auto message = std::make_unique<TJSONObject>();
  message->AddPair(QStringLiteral("role"), QStringLiteral("user"));
  message->AddPair(QStringLiteral("content"), AText);
  auto messages = std::make_unique<TJSONArray>();
  messages->Add(std::move(message));
  TJSONObject body;
  body.AddPair(QStringLiteral("model"), FModel);
  // Widening keeps the float's own value: the default 0.7f becomes about 0.69999999 as a double,
  // not exactly 0.7.
  body.AddPair(QStringLiteral("temperature"),
               std::make_unique<TJSONNumber>(static_cast<double>(FTemperature)));
  body.AddPair(QStringLiteral("messages"), std::move(messages));
  return WriteJson(body, TJsonTextForm::AsciiEscaped);
}

QString TztOpenAIEngine::SendAIMessage(const QString& AText) {
  // Cleared first, so that an error of an earlier call isn't taken for one of this call.
  FLastError.clear();
  if (FToken.trimmed().isEmpty()) {
    FLastError =
        QStringLiteral("SetToken ile bir OpenAI API anahtari verilmeden SendAIMessage cagrilamaz.");
    return {};
  }
  THttpRequest request;
  request.Method = QStringLiteral("POST");
  // The path brings its own leading slash, so the base URL has to end without one.
  request.Url = FServiceBaseURL + kChatCompletionsPath;
  request.Headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                     {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + FToken}};
  request.Body = RequestBody(AText).toUtf8();
  QString replyText;
  try {
    THttpClient client;
    // Only the body is kept, not the status: an error reply is recognised later, by its lack of
    // choices.
    replyText = QString::fromUtf8(client.Execute(request).Body);
  } catch (const Exception& failure) {
    FLastError = QStringLiteral("Istek hatasi: ") + failure.Message();
    return {};
  }
  return AnswerOf(replyText);
}

QString TztOpenAIEngine::AnswerOf(const QString& replyText) {
  const std::unique_ptr<TJSONValue> reply = ParseJson(replyText);
  if (!reply) {
    FLastError = QStringLiteral("OpenAI yaniti ayristirilamadi.");
    return {};
  }
  auto* choices = dynamic_cast<TJSONArray*>(
      Expect<TJSONObject>(reply.get())->GetValue(QStringLiteral("choices")));
  // A missing "choices", one that is no array and an empty array all end here, with the whole
  // reply text kept as the error.
  if (!choices || choices->Count() == 0) {
    FLastError = QStringLiteral("OpenAI hatasi: ") + replyText;
    return {};
  }
  auto* message = Expect<TJSONObject>(
      Expect<TJSONObject>(choices->Items(0))->GetValue(QStringLiteral("message")));
  const QString answer = ContentText(message->GetValue(QStringLiteral("content")));
  FNewMessageContent = answer;
  return answer;
}

void TztOpenAIEngine::KeepMemo(TMemo*& field, TMemo* value) {
  // Setting the same memo again changes nothing. Otherwise the old memo is deregistered while the
  // field still points to it.
  if (field == value) return;
  if (field) field->RemoveFreeNotification(this);
  field = value;
  // A memo freed elsewhere must not stay behind here as a dangling reference.
  if (field) field->FreeNotification(this);
}

void TztOpenAIEngine::SetChatMemo(TMemo* Value) {
  KeepMemo(FChatMemo, Value);
}

void TztOpenAIEngine::SetMemoQuery(TMemo* Value) {
  KeepMemo(FMemoQuery, Value);
}

void TztOpenAIEngine::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    // Both fields are tested, without an else, because one memo can be set in both.
    if (AComponent == FChatMemo) FChatMemo = nullptr;
    if (AComponent == FMemoQuery) FMemoQuery = nullptr;
  }
  TComponent::Notification(AComponent, Operation);
}

// Lists what is reachable by name at run time. The token has a setter method but no property that
// reads it back, and LastError is given a getter only.
ZT_RTTI_CLASS(TztOpenAIEngine) {
  using C = TztOpenAIEngine;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("SetToken", &C::SetToken, {"AToken"});
  b.Method("SetTemperature", &C::SetTemperature, {"ATemperature"});
  b.Method("SetModel", &C::SetModel, {"AModel"});
  b.Method("SetChatId", &C::SetChatId, {"AChatId"});
  b.Method("SetAPI", &C::SetAPI, {"AAPI"});
  b.Method("SendAIMessage", &C::SendAIMessage, {"AText"});
  b.Published();
  b.Property("Temperature", &C::Temperature, &C::SetTemperature);
  b.Property("LastError", &C::LastError);
  b.Property("NewMessageContent", &C::NewMessageContent, &C::SetNewMessageContent);
  b.Property("ChatId", &C::ChatId, &C::SetChatId);
  b.Property("API", &C::API, &C::SetAPI);
  b.Property("LastRequest", &C::LastRequest, &C::SetLastRequest);
  b.Property("ChatMemo", &C::ChatMemo, &C::SetChatMemo);
  b.Property("MemoQuery", &C::MemoQuery, &C::SetMemoQuery);
  b.Property("OnNewMessageEvent", &C::FOnNewMessageEvent);
  b.Property("OnOpenAIExceptionEvent", &C::FOnOpenAIExceptionEvent);
  b.Property("OnExceptionEvent", &C::FOnExceptionEvent);
}

}  // namespace zt
