#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>

namespace zt {

class TMemo;

// Sends one user message to an OpenAI-style chat-completions service and returns the first
// choice's answer. Every call is synchronous and independent: no conversation is kept. Failures
// of the exchange never raise; they leave an empty answer and a text in LastError. The API key
// travels only in the Authorization header and is never written anywhere else.
class TztOpenAIEngine : public TComponent {
  ZT_CLASS(TztOpenAIEngine, TComponent)
 public:
  explicit TztOpenAIEngine(TComponent* AOwner);
  ~TztOpenAIEngine() override;

  void SetToken(const QString& AToken) { FToken = AToken; }
  void SetTemperature(float ATemperature) { FTemperature = ATemperature; }
  void SetModel(const QString& AModel) { FModel = AModel; }
  void SetChatId(const QString& AChatId) { FChatId = AChatId; }
  void SetAPI(TObject* AAPI) { FAPI = AAPI; }
  QString SendAIMessage(const QString& AText);

  // The JSON text SendAIMessage posts for AText.
  QString RequestBody(const QString& AText) const;

  // Where the service lives (scheme, host and port); the request path is added to it.
  const QString& ServiceBaseURL() const { return FServiceBaseURL; }
  void SetServiceBaseURL(const QString& Value) { FServiceBaseURL = Value; }

  float Temperature() const { return FTemperature; }
  const QString& Model() const { return FModel; }
  const QString& LastError() const { return FLastError; }
  const QString& NewMessageContent() const { return FNewMessageContent; }
  void SetNewMessageContent(const QString& Value) { FNewMessageContent = Value; }
  const QString& ChatId() const { return FChatId; }
  TObject* API() const { return FAPI; }
  TObject* LastRequest() const { return FLastRequest; }
  void SetLastRequest(TObject* Value) { FLastRequest = Value; }
  TMemo* ChatMemo() const { return FChatMemo; }
  void SetChatMemo(TMemo* Value);
  TMemo* MemoQuery() const { return FMemoQuery; }
  void SetMemoQuery(TMemo* Value);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  QString AnswerOf(const QString& replyText);
  void KeepMemo(TMemo*& field, TMemo* value);

  QString FToken;
  float FTemperature = 0.7f;
  QString FModel = QStringLiteral("gpt-4o-mini");
  QString FServiceBaseURL = QStringLiteral("https://api.openai.com");
  QString FLastError;
  QString FNewMessageContent;
  QString FChatId;
  TObject* FAPI = nullptr;
  TObject* FLastRequest = nullptr;
  TMemo* FChatMemo = nullptr;
  TMemo* FMemoQuery = nullptr;
  QString FOnNewMessageEvent;
  QString FOnOpenAIExceptionEvent;
  QString FOnExceptionEvent;
};

}  // namespace zt
