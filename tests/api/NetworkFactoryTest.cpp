/*
 * Runs short scripts against the network factory methods of a form and checks the outcome from
 * three sides: the text the script printed, the C++ objects the run created, and what a local
 * server or broker received. The fixture wraps each body in a program that creates the form f, and
 * the tests then look up the created objects by type. Two tests need extra script routines and
 * wrap RegisterScriptApiHook before the run. The channel tests also change global state, the
 * project identity or the broker settings, and reset it before they compare the script's output.
 */
#include "ScriptRegistryTestSupport.h"

#include "api/ScriptRegistryDefine.h"

#include "api/NetworkFactory.h"
#include "api/SystemGlobals.h"
#include "platform/net/MosquittoBroker.h"
#include "platform/net/MqttClient.h"
#include "platform/rtl/TMemoryStream.h"
#include "services/ETradeServices.h"
#include "services/MQTTChannel.h"
#include "services/OpenAIEngine.h"
#include "services/PlatformBroker.h"
#include "services/RecordingServer.h"
#include "services/RemoteService.h"
#include "services/Rest.h"
#include "services/ScriptWebBrowser.h"

namespace zt::test {
namespace {

// Given to the broker, to the platform settings and to the plain client alike, so that both ends
// of each login agree.
const QString kBrokerPassword = QStringLiteral("factory-test-password");

// A script routine through which a script lets another member of the channel speak.
struct TWireSpeaker {
  // Borrowed from the test, where the client is a local; it has to live as long as the script can
  // call Speak.
  TMqttClient* Wire;
  void Speak(TvxVirtualMachine*) {
    // The payload puts the sender before the exclamation mark and the text after it, so the
    // receiving script reads 'other' from ReceivedFrom and 'hi' from ReceivedMessage.
    Wire->Publish(QStringLiteral("proj1/general"), "other!hi", 0, false);
  }
};

void OpenProjectProc(TvxVirtualMachine*) {
  // P-1 and, below, U-7 are the two values that the channel has to show later as OwnerProjectGUID
  // and OwnerClientGUID.
  TZtSystemGlobals::SetProjectIdentity(QStringLiteral("F-1"), QStringLiteral("P-1"),
                                       QStringLiteral("Demo"));
  TZtSystemGlobals::SetUserIdentity(QStringLiteral("U-7"), QStringLiteral("Ada"), 1);
}

class NetworkFactoryTest : public TApiRuntimeFixture {
 protected:
  // Keeps the order in which the objects were created, and tests index into the result on that
  // basis. The pointers are borrowed and can still be read after the run.
  template <class T>
  std::vector<T*> CreatedOf() const {
    std::vector<T*> found;
    for (TObject* object : Created)
      if (auto* typed = ObjectAs<T>(object)) found.push_back(typed);
    return found;
  }
  // Runs a body with f a form; the printed lines joined by "|", or the error text.
  QString Run(const QString& body) {
    // A body can use only these variables besides f, so longer scripts assign a again; the earlier
    // object still stays in Created.
    const QString source = QStringLiteral("var f, a, b, i;\nbegin\n  f := TForm.Create(nil);\n") +
                           body + QStringLiteral("\nend.");
    const QString error = RunMainError(source);
    // An error hides whatever was printed before it, so a test that expects an error sees only the
    // error text.
    return error.isEmpty() ? Printed.join('|') : error;
  }
};

TEST(NetworkFactoryAddress, BrowserAddressesAreTrimmedUnwrappedAndGivenAScheme) {
  const struct {
    const char* Text;
    const char* Address;
  } cases[] = {
      {"  example.com/a  ", "https://example.com/a"},
      {"[Docs](http://docs.local/x)", "http://docs.local/x"},
      {"[Docs](http://docs.local/x", "[Docs](http://docs.local/x"},
      {"[Docs](docs.local)", "https://docs.local"},
      {"ftp://files.local", "ftp://files.local"},
      {"   ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TZtNetworkFactory::NormalizeBrowserAddress(QString::fromLatin1(c.Text)),
              QString::fromLatin1(c.Address))
        << c.Text;
}

TEST_F(NetworkFactoryTest, ARestCallReachesTheServerWithItsHeaderQueryAndBody) {
  TRecordingServer server;
  server.Reply(200, R"({"greeting":"hi"})");
  const QString body = QStringLiteral(
                           "a := f.NewRest('Api');\n"
                           "a.BaseURL := '%1';\n"
                           "a.AddHeader('X-Key', 'one');\n"
                           "a.AddHeader('X-Key', 'two');\n"
                           "a.AddQuery('q', 'search me');\n"
                           "a.AddBody('{\"n\":1}', 'application/json');\n"
                           "a.Execute;\n"
                           "Print(IntToStr(a.StatusCode));\n"
                           "Print(a.Response);")
                           .arg(server.Url(QStringLiteral("/items")));
  // The two Print calls give the status 200 and the JSON reply, joined by the bar.
  EXPECT_EQ(Run(body), R"(200|{"greeting":"hi"})") << Log.join('\n').toStdString();
  const TRecordedRequest request = server.Last();
  EXPECT_EQ(request.Path, "/items");
  // The script added X-Key twice; the second value replaces the first instead of being sent beside
  // it.
  EXPECT_EQ(request.Header("X-Key"), "two");
  EXPECT_EQ(request.Query.find("q")->second, "search me");
  // No owner: the project session alone frees the REST object.
  const auto rests = CreatedOf<TZTRest>();
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0]->Owner(), nullptr);
  EXPECT_EQ(rests[0]->Name(), "Api");
  EXPECT_EQ(rests[0]->Body(), R"({"n":1})");
}

TEST_F(NetworkFactoryTest, ARestFailureReachesTheScriptAsAnError) {
  const QString body =
      QStringLiteral("a := f.NewRest;\na.BaseURL := '%1';\na.Execute;").arg(UnreachableUrl());
  // The Run in the failure message is evaluated only if the expectation fails, so a passing test
  // runs the script once.
  EXPECT_TRUE(Run(body).contains("Error executing request: ")) << Run(body).toStdString();
}

// Unlike the REST object, a failed request raises no script error here: GetRequest returns a text
// that starts with 'Error: '. The script prints just those 7 characters, so the wording after them
// is not compared.
TEST_F(NetworkFactoryTest, HttpRequestsReturnTheBodyOrTheErrorText) {
  TRecordingServer server;
  server.Reply(200, "pong", "text/plain");
  const QString body = QStringLiteral(
                           "a := f.AddNewHttp(nil, 'Web');\n"
                           "Print(a.GetRequest('%1'));\n"
                           "Print(a.PostRequest('%1', 'name=Ada' + #13#10 + 'age=36'));\n"
                           "Print(Copy(a.GetRequest('%2'), 1, 7));")
                           .arg(server.Url(QStringLiteral("/ping")), UnreachableUrl());
  EXPECT_EQ(Run(body), "pong|pong|Error: ") << Log.join('\n').toStdString();
  // The lines of the posted text become form fields: the line break between name=Ada and age=36
  // turns into '&'. The POST is still the last request recorded, because the GET after it went to
  // the unreachable address.
  EXPECT_EQ(server.Last().Body, "name=Ada&age=36");
}

TEST_F(NetworkFactoryTest, ServiceComponentsAreOwnedByTheFormAndNamed) {
  EXPECT_EQ(Run("a := f.NewRemoteService('Orders');\n"
                "b := f.NewOpenAIEngine('Chat');\n"
                "i := f.NewETradeServices('Shop');\n"
                "a := TztETradeServices.Create;\n"
                "Print(a <> nil);"),
            "True")
      << Log.join('\n').toStdString();
  const auto services = CreatedOf<TztRemoteService>();
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(services[0]->Name(), "Orders");
  // The single script argument serves both as component name and as the name of the remote
  // service.
  EXPECT_EQ(services[0]->RemoteServiceName, "Orders");
  EXPECT_NE(ObjectAs<TForm>(services[0]->Owner()), nullptr);
  const auto engines = CreatedOf<TztOpenAIEngine>();
  ASSERT_EQ(engines.size(), 1u);
  EXPECT_EQ(engines[0]->Name(), "Chat");
  // The class method makes one without owner or name; the project session frees it.
  const auto shops = CreatedOf<TztETradeServices>();
  // Creation order tells the two apart: the first came from the form's factory, the second from
  // TztETradeServices.Create.
  ASSERT_EQ(shops.size(), 2u);
  EXPECT_EQ(shops[0]->Name(), "Shop");
  EXPECT_EQ(shops[1]->Owner(), nullptr);
  EXPECT_TRUE(shops[1]->Name().isEmpty());
}

TEST_F(NetworkFactoryTest, AWebBrowserIsParentedAndNavigatesToTheNormalisedAddress) {
  // Navigating to blank text leaves the current address alone, which is why the first address is
  // printed twice.
  EXPECT_EQ(Run("a := f.AddNewWebBrowser(f, 'Web');\n"
                "a.Navigate('  [Docs](http://docs.local/x)  ');\n"
                "Print(a.URL);\n"
                "a.Navigate('   ');\n"
                "Print(a.URL);\n"
                "a.Navigate('example.com');\n"
                "Print(a.URL);"),
            "http://docs.local/x|http://docs.local/x|https://example.com")
      << Log.join('\n').toStdString();
  const auto browsers = CreatedOf<TZtWebBrowser>();
  ASSERT_EQ(browsers.size(), 1u);
  // The script passed f as parent, and the factory makes the same form the owner.
  EXPECT_EQ(browsers[0]->Parent(), browsers[0]->Owner());
}

TEST_F(NetworkFactoryTest, TheProjectChannelTalksInTheOpenProjectAsTheSignedInUser) {
  // Identities are set by the session once the engine is prepared: the first unit sets them
  // here through a routine, as the session manager would before the project's units run.
  const QString body = QStringLiteral(
      "OpenProject;\n"
      "a := f.AddNewMQTTConnection(nil, 'Chan');\n"
      "Print(a.OwnerProjectGUID + ' ' + a.OwnerClientGUID + ' ' + a.Channel);\n"
      "b := f.NewMQTT('other', 'me2');\n"
      "Print(b.OwnerProjectGUID + ' ' + b.OwnerClientGUID);");
  // The hook in place is copied and called first by the wrapper, so OpenProject is added to the
  // normal script API and does not replace it.
  auto registerApi = RegisterScriptApiHook;
  RegisterScriptApiHook = [registerApi](TvxCustomScripter* scripter) {
    registerApi(scripter);
    scripter->DefineMethod(QStringLiteral("OpenProject"), 0, TvxTypeKind::tkNone, nullptr,
                           Host<&OpenProjectProc>());
  };
  const QString result = Run(body);
  // The identities are global; left in place, they would give later tests an open project, and the
  // test of a channel outside a project run would no longer hold.
  TZtSystemGlobals::ResetProjectState();
  EXPECT_EQ(result, "P-1 U-7 general|other me2") << Log.join('\n').toStdString();
  const auto channels = CreatedOf<TztMQTT>();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0]->Name(), "Chan");
  // NewMQTT takes no component name and builds one from the client identifier: 'me2' gives
  // MQTT_me2.
  EXPECT_EQ(channels[1]->Name(), "MQTT_me2");
}

TEST_F(NetworkFactoryTest, MisusedFactoriesGiveTheirErrorsAndNeverCrash) {
  // A client identifier that is no identifier tail makes the component name invalid.
  EXPECT_TRUE(Run("a := f.NewMQTT('p1', 'a-b');").contains("is not a valid component name"));
  // Outside a project run the platform channel has no project to talk in.
  EXPECT_TRUE(Run("a := f.AddNewMQTTConnection(nil, 'Chan');\na.Connect;")
                  .contains("OwnerProjectGUID bos olamaz (TztMQTT.Connect)."));
  // A general client that never connected refuses to publish.
  EXPECT_TRUE(Run("a := f.AddNewMqttClient(nil, 'Cli');\na.Publish('t', 'x');")
                  .contains("MQTT bağlı değil (Publish)."));
  // Every argument of a factory is optional; more than declared is refused with the position.
  const QString tooMany = Run("a := f.NewRest('A', 'B');");
  EXPECT_TRUE(tooMany.contains("Too many parameters")) << tooMany.toStdString();
}

TEST_F(NetworkFactoryTest, AProjectChannelPublishesAndReceivesThroughALocalBroker) {
  TMosquittoBroker broker(QStringLiteral("Zentavo"), kBrokerPassword);
  broker.Start();
  TPlatformBrokerSettings settings;
  settings.Host = QStringLiteral("127.0.0.1");
  // Read after Start, and passed on to the plain client below, so both clients reach the same
  // broker.
  settings.Port = static_cast<std::uint16_t>(broker.Port());
  settings.Password = kBrokerPassword;
  // Has to come before the script connects: NewMQTT gets only a project and a client identifier,
  // so the address and password come from here.
  SetPlatformBrokerSettings(settings);

  // A plain client sees the wire format and talks to the channel as another member would.
  TMqttClient wire;
  bool wireUp = false;
  std::vector<std::pair<QString, QByteArray>> seen;
  wire.OnConnected = [&] { wireUp = true; };
  wire.OnMessage = [&](const QString& topic, const QByteArray& payload) {
    seen.emplace_back(topic, payload);
  };
  TMqttConnectOptions options;
  options.Host = settings.Host;
  options.Port = settings.Port;
  options.ClientId = QStringLiteral("wire");
  options.Username = QStringLiteral("Zentavo");
  options.Password = kBrokerPassword;
  wire.Connect(options);
  // Connecting finishes through a callback, so the test pumps until OnConnected has run and
  // subscribes only then.
  ASSERT_TRUE(PumpUntil([&] { return wireUp; }));
  // The wildcard covers all topics below proj1, so one subscription sees both 'general' and
  // 'news'.
  wire.Subscribe(QStringLiteral("proj1/#"), 0);

  // The script waits as a project would, processing messages, with a bound on the wait; when the
  // channel is up it tells the wire client to speak.
  const QString body = QStringLiteral(
      "a := f.NewMQTT('proj1', 'abc123');\n"
      "a.Connect;\n"
      "i := 0;\n"
      "while (not a.Connected) and (i < 500) do begin ZentavoProcessMessages; ZentavoSleep(10); "
      "i := i + 1; end;\n"
      "Print(a.Connected);\n"
      "a.Send('hello');\n"
      "a.Publish('news', 'extra');\n"
      "i := 0;\n"
      "while (a.ReceivedFrom <> 'other') and (i < 500) do begin\n"
      "  if i mod 50 = 0 then WireSpeak;\n"
      "  ZentavoProcessMessages; ZentavoSleep(10); i := i + 1;\n"
      "end;\n"
      "Print(a.ReceivedFrom + ' ' + a.ReceivedMessage + ' ' + a.ReceivedTopic);\n"
      "Print(a.ReceivedAlright);\n"
      "a.Disconnect;");
  // Bound by address into the script routine below, so it must outlive the run.
  TWireSpeaker speaker{&wire};
  auto registerApi = RegisterScriptApiHook;
  RegisterScriptApiHook = [&speaker, registerApi](TvxCustomScripter* scripter) {
    registerApi(scripter);
    scripter->DefineMethod(QStringLiteral("WireSpeak"), 0, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Of<&TWireSpeaker::Speak>(&speaker));
  };
  const QString result = Run(body);
  SetPlatformBrokerSettings({});
  // ReceivedTopic gives the full topic with its project prefix, although the sender and the text
  // arrive separated.
  EXPECT_EQ(result, "True|other hi proj1/general|True") << Log.join('\n').toStdString();
  // Searches everything received so far on each pump, so it does not matter whether a message came
  // during the script or comes after it, nor in which order.
  const auto sawOnWire = [&](const char* topic, const char* payload) {
    return PumpUntil([&] {
      for (const auto& [t, p] : seen)
        if (t == QLatin1String(topic) && p == payload) return true;
      return false;
    });
  };
  // Topics carry the project, payloads the sender.
  EXPECT_TRUE(sawOnWire("proj1/general", "abc123!hello"));
  // Send named no topic and went to 'general', while Publish chose 'news'; both got the prefix
  // 'proj1/' on the topic and 'abc123!' on the payload.
  EXPECT_TRUE(sawOnWire("proj1/news", "abc123!extra"));
}

}  // namespace
}  // namespace zt::test
