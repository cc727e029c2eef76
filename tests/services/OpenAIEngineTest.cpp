/*
 * Tests the chat engine against a loopback server in place of the real service. The fixture gives
 * the engine the server's address and a key; a test then scripts a reply, calls SendAIMessage,
 * which returns the answer directly, and reads LastError and the recorded request. Three kinds of
 * failure are kept apart: refusals before sending, replies that end in an error text, and replies
 * whose JSON types are wrong, which throw.
 */
#include "services/OpenAIEngine.h"

#include "platform/rtl/JsonValue.h"
#include "platform/ui/Edit.h"
#include "services/RecordingServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt {
namespace {

using test::TRecordingServer;

const QString kNoToken =
    QStringLiteral("SetToken ile bir OpenAI API anahtari verilmeden SendAIMessage cagrilamaz.");

class TztOpenAIEngineTest : public ::testing::Test {
 protected:
  // Declared before the engine, so it is destroyed after it.
  TRecordingServer Server;
  TztOpenAIEngine Engine{nullptr};

  void SetUp() override {
    Engine.SetServiceBaseURL(Server.Url());
    // The leading space is deliberate: PostsOneUserMessageWithTheBearerKey expects it in the
    // header, which shows that the key is sent untrimmed.
    Engine.SetToken(QStringLiteral(" sk-test"));
  }
};

TEST_F(TztOpenAIEngineTest, MissingOrBlankTokenSendsNothing) {
  // The blank check ignores white space, so spaces and a tab are refused just like a null string.
  for (const QString& token : {QString(), QStringLiteral("  \t ")}) {
    Engine.SetToken(token);
    EXPECT_EQ(Engine.SendAIMessage(QStringLiteral("merhaba")), QString());
    EXPECT_EQ(Engine.LastError(), kNoToken);
  }
  EXPECT_EQ(Server.Count(), 0);
}

TEST_F(TztOpenAIEngineTest, AKeyWithALineBreakIsRefusedAndNotSent) {
  // A valid answer is ready, so a request that slipped through would return "x" and fail the
  // checks below.
  Server.Reply(200, R"({"choices":[{"message":{"content":"x"}}]})");
  // Covers CR LF, a trailing LF and a lone CR, since each of them could end the Authorization
  // header early.
  for (const char* key : {"sk-1\r\nX-Injected: 1", "sk-1\n", "sk-1\rX: y"}) {
    Engine.SetToken(QString::fromLatin1(key));
    EXPECT_EQ(Engine.SendAIMessage(QStringLiteral("merhaba")), QString());
    EXPECT_TRUE(Engine.LastError().startsWith(QStringLiteral("Istek hatasi: ")));
    EXPECT_TRUE(Engine.LastError().contains(QStringLiteral("line break")))
        << Engine.LastError().toStdString();
    EXPECT_FALSE(Engine.LastError().contains(QStringLiteral("sk-1"))) << "the key must not show";
  }
  EXPECT_EQ(Server.Count(), 0);
}

TEST_F(TztOpenAIEngineTest, PostsOneUserMessageWithTheBearerKey) {
  Server.Reply(200, R"({"choices":[{"message":{"role":"assistant","content":"Selam çocuk"}}]})");
  Engine.SetModel(QStringLiteral("gpt-test"));
  EXPECT_EQ(Engine.SendAIMessage(QStringLiteral("Nasılsın?")), QStringLiteral("Selam çocuk"));
  EXPECT_EQ(Engine.LastError(), QString());
  EXPECT_EQ(Engine.NewMessageContent(), QStringLiteral("Selam çocuk"));

  const test::TRecordedRequest seen = Server.Last();
  EXPECT_EQ(seen.Method, "POST");
  EXPECT_EQ(seen.Path, "/v1/chat/completions");
  EXPECT_EQ(seen.Header("Authorization"), "Bearer  sk-test");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  // Keys in order, compact, non-ASCII escaped; the single-precision temperature is a number.
  const std::string prefix = R"({"model":"gpt-test","temperature":0.)";
  // The prefix stops at "0." because 0.7 in single precision is about 0.69999999, so the digits
  // that follow are not those of 0.7. The body is therefore checked on both sides of the number,
  // and the value itself is parsed below.
  EXPECT_EQ(seen.Body.substr(0, prefix.size()), prefix);
  EXPECT_NE(seen.Body.find(R"(,"messages":[{"role":"user","content":"Nas\u0131ls\u0131n?"}]})"),
            std::string::npos)
      << seen.Body;
  // Owns the parsed tree; the temperature pointer refers into it and is valid as long as body is.
  const auto body = TJSONValue::ParseJSONValue(QString::fromStdString(seen.Body));
  auto* temperature = dynamic_cast<TJSONNumber*>(
      dynamic_cast<TJSONObject*>(body.get())->GetValue(QStringLiteral("temperature")));
  ASSERT_NE(temperature, nullptr);
  // The single-precision error is near 1e-8, well inside this tolerance.
  EXPECT_NEAR(temperature->AsDouble(), 0.7, 1e-6);
}

TEST_F(TztOpenAIEngineTest, RepliesWithoutAnAnswer) {
  struct TCase {
    int Status;
    const char* Body;
    const char* Answer;
    QString Error;
  };
  const QString unparsable = QStringLiteral("OpenAI yaniti ayristirilamadi.");
  const char* const rejected = R"({"error":{"message":"Incorrect API key"}})";
  // JSON without a non-empty choices array is reported with its raw body, whatever the HTTP
  // status. A body that is not JSON, or is empty, gives the fixed parse text. A choice whose
  // content is missing or null is no error: answer and error are both empty.
  const TCase cases[] = {
      {401, rejected, "", QStringLiteral("OpenAI hatasi: ") + QString::fromUtf8(rejected)},
      {200, R"({"choices":[]})", "", QStringLiteral(R"(OpenAI hatasi: {"choices":[]})")},
      {200, R"({"choices":"x"})", "", QStringLiteral(R"(OpenAI hatasi: {"choices":"x"})")},
      {200, "<html>bad gateway</html>", "", unparsable},
      {502, "", "", unparsable},
      {200, R"({"choices":[{"message":{}}]})", "", QString()},
      {200, R"({"choices":[{"message":{"content":null}}]})", "", QString()},
  };
  for (const TCase& c : cases) {
    Server.Reply(c.Status, c.Body);
    EXPECT_EQ(Engine.SendAIMessage(QStringLiteral("hi")), QString::fromUtf8(c.Answer)) << c.Body;
    EXPECT_EQ(Engine.LastError(), c.Error) << c.Body;
  }
}

TEST_F(TztOpenAIEngineTest, FailuresKeepTheLastAnswerAndTheNextCallClearsTheError) {
  Server.Reply(200, R"({"choices":[{"message":{"content":"ilk"}}]})");
  Engine.SendAIMessage(QStringLiteral("1"));
  Engine.SetServiceBaseURL(test::UnreachableUrl());
  EXPECT_EQ(Engine.SendAIMessage(QStringLiteral("2")), QString());
  EXPECT_TRUE(Engine.LastError().startsWith(QStringLiteral("Istek hatasi: ")))
      << Engine.LastError().toStdString();
  EXPECT_FALSE(Engine.LastError().contains(QStringLiteral("sk-test")));
  // The failed call returned an empty string, yet the stored answer is still the one from the
  // first call.
  EXPECT_EQ(Engine.NewMessageContent(), QStringLiteral("ilk"));

  Engine.SetServiceBaseURL(Server.Url());
  Server.Reply(200, R"({"choices":[{"message":{"content":"ikinci"}}]})");
  EXPECT_EQ(Engine.SendAIMessage(QStringLiteral("3")), QStringLiteral("ikinci"));
  EXPECT_EQ(Engine.LastError(), QString());
}

TEST_F(TztOpenAIEngineTest, RepliesOfTheWrongShapeAreTypeErrors) {
  // Here a container or element has the wrong JSON type, at the top level, in the choices array or
  // in the message. Unlike a choices member that is a string, this is not turned into LastError.
  for (const char* body : {"[1,2]", R"({"choices":[5]})", R"({"choices":[{"message":"x"}]})"}) {
    Server.Reply(200, body);
    EXPECT_THROW(Engine.SendAIMessage(QStringLiteral("hi")), EInvalidCast) << body;
  }
}

TEST(TztOpenAIEngineSettings, DefaultsAndMemoReferences) {
  TztOpenAIEngine engine(nullptr);
  EXPECT_FLOAT_EQ(engine.Temperature(), 0.7f);
  EXPECT_EQ(engine.Model(), QStringLiteral("gpt-4o-mini"));

  auto memo = std::make_unique<TMemo>();
  engine.SetChatMemo(memo.get());
  engine.SetMemoQuery(memo.get());
  // One memo is held through two references, so its destruction has to clear both, or one would
  // dangle.
  memo.reset();
  EXPECT_EQ(engine.ChatMemo(), nullptr);
  EXPECT_EQ(engine.MemoQuery(), nullptr);
}

}  // namespace
}  // namespace zt
