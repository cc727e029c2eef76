/*
 * Runs an HTTP server on the local machine that answers the platform's services from a SQLite
 * store. The constructor opens and seeds the store and registers the routes, Start binds the port
 * and runs the listener on its own thread, and Stop ends it. A request under the general route is
 * counted, held if its path is on hold, and answered with a canned reply if one is set; otherwise
 * its body is parsed, its bearer token is matched to a member and a handler runs under the store
 * lock. Counters, canned replies and the minimum version share one mutex, and held paths have
 * another.
 */
#include "platform-stub/StubServer.h"

#include "platform-stub/DemoData.h"
#include "platform-stub/StubCrypto.h"
#include "platform-stub/StubStore.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace zt::stub {
namespace {

const char* const kInvalidSession = "Oturum geçersiz.";
const char* const kInvalidIdentity = "Member id or project id is invalid.";

// The unsigned char parameter matters: std::tolower is undefined for negative values, which the
// bytes of non-ASCII text can be as plain char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Reads a field without ever failing on its type. A body that is not an object, a missing key and
// a null all give the empty string, a string comes back without quotes, and other values come back
// as JSON text, so 5 gives "5" and true gives "true". Handlers therefore cannot tell a missing
// field from an empty one.
std::string Str(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return {};
  const json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

// The data field is present in failures too, as an empty array unless the caller passes something
// else.
json Envelope(bool status, const std::string& message, json data = json::array()) {
  json reply = json::object();
  reply["status"] = status;
  reply["message"] = message;
  reply["data"] = std::move(data);
  return reply;
}

// What one request handler gets and gives.
struct TCall {
  // The request and response belong to the server, so a TCall must not be kept beyond the dispatch
  // call that made it.
  const httplib::Request& Req;
  httplib::Response& Res;
  // Stays JSON null when the request has no body. Str copes with that, but a handler that uses
  // Body directly has to check its type first.
  json Body;
  std::string Member;  // guid of the signed-in member; empty without a valid token
  // The bearer text as it was sent, even when it matches no member; SessionKontrol needs it to
  // revoke the very token that was used.
  std::string Token;

  void Send(const json& reply, int status = 200) {
    Res.status = status;
    Res.set_content(reply.dump(), "application/json; charset=utf-8");
  }
  void Ok(const std::string& message, json data = json::array()) {
    Send(Envelope(true, message, std::move(data)));
  }
  // Refusals go out with HTTP status 200 unless the caller passes another, so clients have to read
  // the status field in the body. The codes 400, 401, 404 and 500 are given explicitly where they
  // apply.
  void Fail(const std::string& message, int status = 200) {
    Send(Envelope(false, message), status);
  }
};

using THandler = std::function<void(TCall&)>;

struct TRoute {
  THandler Handler;
  // A route needs a signed-in member unless its registration says otherwise, so forgetting the
  // argument closes a service rather than opening it.
  bool NeedsMember = true;
};

// The header must start with exactly "Bearer " in this letter case. A missing header or another
// scheme gives the empty string, which dispatch treats as no token.
std::string BearerOf(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

// The result has the three-part shape of a JWT, but its last part is random text and not a
// signature. What makes a token valid is its row in the tokens table, where revoked starts at 0;
// the claims are not read back here. The random jti and last part keep two sign-ins within the
// same second apart.
std::string MintToken(TStubStore& store, const std::string& member, const std::string& email) {
  json claims = {{"sub", member}, {"email", email}, {"jti", RandomHex(12)}};
  const std::string token = Base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." +
                            Base64Url(claims.dump()) + "." + Base64Url(RandomHex(16));
  store.Execute("INSERT INTO tokens(token, member_guid, created_at) VALUES(?,?,?)",
                {token, member, static_cast<std::int64_t>(std::time(nullptr))});
  return token;
}

// The access check for project services. It returns the member's user_guid and profile in the
// project, or null unless membership, project guid and firm guid all fit together. Both guids
// match in either letter case, while the member guid must match exactly.
json Membership(TStubStore& store, const std::string& member, const std::string& firm,
                const std::string& project) {
  return store.QueryOne(
      "SELECT m.user_guid, m.profile FROM memberships m JOIN projects p ON p.guid = "
      "m.project_guid WHERE m.member_guid = ? AND p.guid = ? COLLATE NOCASE AND p.firm_guid = ? "
      "COLLATE NOCASE",
      {member, project, firm});
}

// Turns a lower-case path into the name of a cloud list, or into the empty string if it is none.
// "tasks/insertupdate" gives "Tasks" with isSave true, "tasks/listoff" gives "Tasks" with isSave
// false, and "tasks" alone or "tasks/other" gives nothing. Use isSave only when a name came back.
std::string CloudListOf(const std::string& lowerPath, bool& isSave) {
  static const char* const kLists[] = {"items",     "products", "customers", "tasks",
                                       "employees", "threads",  "types",     "members",
                                       "groups",    "masters",  "activities"};
  const auto slash = lowerPath.find('/');
  if (slash == std::string::npos) return {};
  const std::string list = lowerPath.substr(0, slash);
  const std::string action = lowerPath.substr(slash + 1);
  const bool known = std::find_if(std::begin(kLists), std::end(kLists), [&](const char* name) {
                       return list == name;
                     }) != std::end(kLists);
  if (!known) return {};
  isSave = action == "insertupdate";
  // The items list is the exception among the lists: it is read by "listof", the others by
  // "listoff".
  const bool listAction = action == (list == "items" ? "listof" : "listoff");
  if (!isSave && !listAction) return {};
  std::string name = list;
  // The list column holds capitalised names, as in the seeded rows, so the result can go straight
  // into the queries.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

TPlatformStub::TPlatformStub(std::string dataDir) : FDataDir(std::move(dataDir)) {
  namespace fs = std::filesystem;
  // Without a directory the stub makes a temporary one with twelve random hex digits in its name
  // and deletes it in the destructor. A directory given by the caller is kept, and a later stub on
  // it finds the same database.
  if (FDataDir.empty()) {
    FDataDir = (fs::temp_directory_path() / ("zentavo-stub-" + RandomHex(6))).string();
    FOwnsDataDir = true;
  }
  fs::create_directories(FDataDir);
  FStore = std::make_unique<TStubStore>(FDataDir + "/platform.db");
  // The order is fixed from here: seeding needs the tables, and RegisterRoutes needs both the
  // store and the server, because it dereferences one and registers on the other.
  CreateSchema(*FStore);
  SeedDemoData(*FStore, FDataDir);
  FServer = std::make_unique<httplib::Server>();
  RegisterRoutes();
}

TPlatformStub::~TPlatformStub() {
  // The listener thread has to end before the server and store go, since the handlers hold
  // references to the store. The store is closed before the directory is removed, because some
  // systems refuse to delete an open file.
  Stop();
  FServer.reset();
  FStore.reset();
  if (FOwnsDataDir) {
    // The overload with an error code keeps remove_all from throwing for file errors, which must
    // not happen in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FDataDir, ignored);
  }
}

void TPlatformStub::Start(int port) {
  // Port 0 lets the system choose a free port. Both branches leave a value of zero or less when
  // binding fails, so one check covers them. Binding happens on the caller's thread, so the
  // failure can be thrown from here and not get lost in the listener.
  if (port == 0)
    FPort = FServer->bind_to_any_port("127.0.0.1");
  else
    FPort = FServer->bind_to_port("127.0.0.1", port) ? port : -1;
  if (FPort <= 0) throw std::runtime_error("cannot bind the requested port");
  // The loop after this waits until the listener is running, so the caller can send requests or
  // call Stop as soon as Start returns.
  FThread = std::thread([this] { FServer->listen_after_bind(); });
  while (!FServer->is_running()) std::this_thread::yield();
}

void TPlatformStub::Stop() {
  // The thread is not joinable if it was never started or has already been joined, so Stop can be
  // called again, as the destructor does after an explicit Stop.
  if (!FThread.joinable()) return;
  // This has to come before the join: a request still waiting in WaitWhileHeld would keep its
  // worker busy, and the listener thread could not finish.
  ReleaseReplies();
  FServer->stop();
  FThread.join();
}

// Uses the port that Start stored, so call it after Start. The prefix must match the patterns
// registered at the end of RegisterRoutes.
std::string TPlatformStub::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(FPort) + "/services";
}

void TPlatformStub::SetMinimumVersion(const std::string& version) {
  // The version service reads the value on a server thread, hence the lock. An empty string turns
  // the update demand off.
  std::lock_guard lock(FCountLock);
  FMinimumVersion = version;
}

// Compares dotted versions part by part as numbers, because as text "1.10" would sort before
// "1.9"; here {1, 9} is below {1, 10}. The shorter one is filled up with zeros, so "1.2" and
// "1.2.0" are equal and neither is below the other. A part that does not start with a number
// counts as 0, so an empty current version is below "1.0".
bool VersionBelow(const std::string& current, const std::string& minimum) {
  auto parts = [](const std::string& text) {
    std::vector<long> numbers;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty text still gives one part and "1."
    // gives 1 and 0. When no dot is left, dot is clamped to the size and start becomes size + 1,
    // which ends the loop.
    while (start <= text.size()) {
      const std::size_t dot = std::min(text.find('.', start), text.size());
      numbers.push_back(std::strtol(text.substr(start, dot - start).c_str(), nullptr, 10));
      start = dot + 1;
    }
    return numbers;
  };
  std::vector<long> a = parts(current);
  std::vector<long> b = parts(minimum);
  const std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  return a < b;
}

void TPlatformStub::AddProject(const std::string& guid, const std::string& name,
                               const std::string& projectCode, const std::vector<TStubUnit>& units,
                               bool member) {
  // AddStubProject does not lock by itself, and requests may be using the store on other threads
  // at this moment.
  std::lock_guard lock(FStore->Lock());
  AddStubProject(*FStore, guid, name, projectCode, units, member);
}

void TPlatformStub::RevokeAllTokens() {
  std::lock_guard lock(FStore->Lock());
  // A later request with one of these tokens counts as not signed in and gets 401 from services
  // that need a member. Tokens minted afterwards work, as their revoked column starts at 0.
  FStore->Execute("UPDATE tokens SET revoked = 1");
}

int TPlatformStub::RequestCount(const std::string& path) const {
  std::lock_guard lock(FCountLock);
  // Count stores paths in lower case and without "/services/", so ask for "Auth/Login" in any
  // letter case. The method is not part of the key: GET and POST to one path add up.
  auto it = FCounts.find(Lower(path));
  return it == FCounts.end() ? 0 : it->second;
}

std::string TPlatformStub::LastBearer(const std::string& path) const {
  std::lock_guard lock(FCountLock);
  // An empty result means either that no request reached the path or that the last one had no
  // bearer token; RequestCount tells the two apart.
  auto it = FLastBearer.find(Lower(path));
  return it == FLastBearer.end() ? std::string() : it->second;
}

std::string TPlatformStub::LastBody(const std::string& path) const {
  std::lock_guard lock(FCountLock);
  auto it = FLastBody.find(Lower(path));
  return it == FLastBody.end() ? std::string() : it->second;
}

std::string TPlatformStub::LastQuery(const std::string& path) const {
  std::lock_guard lock(FCountLock);
  auto it = FLastQuery.find(Lower(path));
  return it == FLastQuery.end() ? std::string() : it->second;
}

void TPlatformStub::SetReply(const std::string& method, const std::string& path, int status,
                             std::string body, std::string contentType) {
  std::lock_guard lock(FCountLock);
  // The method is used as given, so it must be written as the client sends it, for example "GET",
  // while the path may be in any letter case. A second call for the same pair replaces the first
  // reply.
  FReplies[method + " " + Lower(path)] =
      TCannedReply{status, std::move(body), std::move(contentType)};
}

void TPlatformStub::ClearReplies() {
  std::lock_guard lock(FCountLock);
  FReplies.clear();
}

void TPlatformStub::Count(const httplib::Request& req, const std::string& path,
                          const std::string& bearer) {
  // The path must already be in lower case, since the reading methods look it up that way.
  std::lock_guard lock(FCountLock);
  ++FCounts[path];
  FLastBearer[path] = bearer;
  FLastBody[path] = req.body;
  // The target still has the query as it was sent, percent encoding included: "x?a=1&b=2" stores
  // "a=1&b=2", and a request without a question mark stores an empty text.
  const auto query = req.target.find('?');
  FLastQuery[path] = query == std::string::npos ? std::string() : req.target.substr(query + 1);
}

void TPlatformStub::HoldReplies(const std::string& path) {
  std::lock_guard lock(FHoldLock);
  // Requests to this path are still accepted and counted, but each waits on its worker thread
  // until ReleaseReplies is called.
  FHeldPaths.push_back(Lower(path));
}

void TPlatformStub::ReleaseReplies() {
  {
    // The lock covers only the clearing and is given up before the waiters are woken, so they can
    // take it at once.
    std::lock_guard lock(FHoldLock);
    FHeldPaths.clear();
  }
  FHoldReleased.notify_all();
}

void TPlatformStub::WaitWhileHeld(const std::string& path) {
  std::unique_lock lock(FHoldLock);
  // The condition is tested before the first wait, so a path that is not held passes straight
  // through. It is tested again at each wake-up, so a stray one does not let a request slip past.
  FHoldReleased.wait(lock, [&] {
    return std::find(FHeldPaths.begin(), FHeldPaths.end(), path) == FHeldPaths.end();
  });
}

// Returns false when nothing is set for the method and path, and dispatch then goes on with the
// real handler. The path must be in lower case, as SetReply stores it.
bool TPlatformStub::SendCannedReply(const httplib::Request& req, const std::string& path,
                                    httplib::Response& res) const {
  std::lock_guard lock(FCountLock);
  auto it = FReplies.find(req.method + " " + path);
  if (it == FReplies.end()) return false;
  res.status = it->second.Status;
  // Without a content type only the status is sent, and a body given to SetReply is left out.
  if (!it->second.ContentType.empty())
    res.set_content(it->second.Body, it->second.ContentType.c_str());
  return true;
}

// Fills a table of handlers keyed by method and lower-case path, and then sends the GET, POST, PUT
// and DELETE requests through one dispatcher. A new service normally needs only another add call.
// Handlers run with the store lock already held and inside dispatch's try block, so an exception
// becomes a 500 reply.
void TPlatformStub::RegisterRoutes() {
  TStubStore& store = *FStore;
  // The table must outlive this method, because the dispatcher kept by the server goes on using
  // it; copying the shared pointer into the lambda takes care of that.
  auto routes = std::make_shared<std::map<std::string, TRoute>>();
  auto add = [&](const std::string& method, const std::string& path, THandler handler,
                 bool needsMember = true) {
    (*routes)[method + " " + Lower(path)] = TRoute{std::move(handler), needsMember};
  };

  // --- account -----------------------------------------------------------------------------
  add(
      "POST", "Auth/Login",
      [&store](TCall& c) {
        const json member = store.QueryOne(
            "SELECT guid, email, salt, pwhash, activated, display_name FROM members WHERE email = "
            "?",
            {Str(c.Body, "user")});
        // The null test must stay first, as an unknown address has no salt or hash to read. Both
        // cases give the same answer, so the reply does not tell which of the two was wrong.
        if (member.is_null() ||
            !VerifyPassword(Str(c.Body, "password"), member["salt"], member["pwhash"]))
          return c.Fail("E-posta veya şifre hatalı.", 401);
        // Comes after the password check, so only someone with the right password learns that the
        // account is not yet active. Unlike the failure above, it is sent with status 200.
        if (member["activated"] != 1) return c.Fail("Hesabınız henüz doğrulanmadı.");
        const std::string token = MintToken(store, member["guid"], member["email"]);
        c.Ok("Giriş başarılı.",
             json::array({{{"jwtToken", token}, {"displayName", member["display_name"]}}}));
      },
      false);
  add(
      "POST", "Auth/MemberRegister",
      [&store](TCall& c) {
        const std::string email = Str(c.Body, "email");
        const std::string password = Str(c.Body, "password");
        // The length is counted in bytes, so a letter outside ASCII counts more than once. The
        // check for the @ also lets the insert below take the part before it as the user name.
        if (email.find('@') == std::string::npos || password.size() < 8)
          return c.Fail("E-posta veya şifre geçersiz.");
        if (!store.QueryOne("SELECT guid FROM members WHERE email = ?", {email}).is_null())
          return c.Fail("Bu e-posta adresi zaten kayıtlı.");
        const std::string salt = RandomHex(16);
        // A new account starts inactive with a fixed code, which the client must send to
        // ValMemActCode before it can sign in. The code is only stored; nothing here sends a
        // message. In an empty table the number is 1000 + 1 = 1001, otherwise the highest one plus
        // one.
        store.Execute(
            "INSERT INTO members(guid, email, salt, pwhash, display_name, user_name, name, "
            "surname, "
            "account_type, activated, activation_code, member_id) "
            "VALUES(?,?,?,?,?,?,'','','AppUser',"
            "0,'123456',(SELECT IFNULL(MAX(member_id), 1000) + 1 FROM members))",
            {NewGuid(), email, salt, HashPassword(password, salt), Str(c.Body, "displayName"),
             email.substr(0, email.find('@'))});
        c.Ok("Kayıt başarılı. Doğrulama kodu e-posta adresinize gönderildi.");
      },
      false);
  add(
      "POST", "Auth/ValMemResendActCode",
      [&store](TCall& c) {
        // Only checks that the address is known; the code on the member's row stays as it is.
        if (store.QueryOne("SELECT guid FROM members WHERE email = ?", {Str(c.Body, "email")})
                .is_null())
          return c.Fail("Bu e-posta adresiyle kayıtlı hesap bulunamadı.");
        c.Ok("Doğrulama kodu gönderildi.");
      },
      false);
  add(
      "POST", "Auth/ValMemActCode",
      [&store](TCall& c) {
        // An activation_code of '' means that no code is pending. Without the last condition a
        // request with no code, which Str reads as '', would match any account whose code has been
        // used.
        const json member = store.QueryOne(
            "SELECT guid FROM members WHERE email = ? AND activation_code = ? AND activation_code "
            "<> ''",
            {Str(c.Body, "email"), Str(c.Body, "activationCode")});
        if (member.is_null()) return c.Fail("Doğrulama kodu hatalı.");
        store.Execute("UPDATE members SET activated = 1, activation_code = '' WHERE guid = ?",
                      {member["guid"].get<std::string>()});
        c.Ok("Hesabınız doğrulandı.");
      },
      false);
  add(
      "POST", "Auth/RecoverPassword",
      [&store](TCall& c) {
        // Activation and password recovery share this column, so a recovery request replaces a
        // code that is still pending. For an unknown address the update touches no row.
        store.Execute("UPDATE members SET activation_code = '123456' WHERE email = ?",
                      {Str(c.Body, "email")});
        // The same answer whether or not the address is known, so it cannot be probed.
        c.Ok("Şifre sıfırlama kodu e-posta adresinize gönderildi.");
      },
      false);
  add(
      "POST", "Auth/ChangePassword",
      [&store](TCall& c) {
        const std::string password = Str(c.Body, "newPassword");
        if (password.size() < 8 || password != Str(c.Body, "reNewPassword"))
          return c.Fail("Şifreler uyuşmuyor veya yeterince güçlü değil.");
        // The user cannot sign in at this point, so the address and the code stand in for a token.
        // As in activation, an empty code must not match.
        const json member = store.QueryOne(
            "SELECT guid FROM members WHERE email = ? AND activation_code = ? AND activation_code "
            "<> ''",
            {Str(c.Body, "email"), Str(c.Body, "confirmCode")});
        if (member.is_null()) return c.Fail("Doğrulama kodu hatalı.");
        const std::string salt = RandomHex(16);
        // Salt and hash have to change together, because the hash is made from this salt. Emptying
        // the code makes it good for one use, and the account also becomes active if it was not.
        store.Execute(
            "UPDATE members SET salt = ?, pwhash = ?, activation_code = '', activated = 1 WHERE "
            "guid = ?",
            {salt, HashPassword(password, salt), member["guid"].get<std::string>()});
        c.Ok("Şifreniz güncellendi.");
      },
      false);
  for (const char* social : {"Auth/GoogleLogin", "Auth/AppleLogin"})
    add(
        "POST", social, [](TCall& c) { c.Fail("Sosyal giriş bu sunucuda desteklenmiyor."); },
        false);
  add("GET", "Auth/GetAccountType", [&store](TCall& c) {
    const json member =
        store.QueryOne("SELECT account_type FROM members WHERE guid = ?", {c.Member});
    c.Ok("", json::array({{{"accountTypeName", member["account_type"]}}}));
  });
  add("GET", "Auth/SessionKontrol", [this, &store](TCall& c) {
    // With the switch off the current token stays valid, and data holds one empty object without a
    // new token.
    if (!FRefreshOnCheck) return c.Ok("Oturum geçerli.", json::array({json::object()}));
    const json member = store.QueryOne("SELECT email FROM members WHERE guid = ?", {c.Member});
    // Both changes happen under the store lock that dispatch holds, so no other request sees the
    // state between them. From the next request on the client must use newJwtToken, as the token
    // it sent is now revoked.
    const std::string fresh = MintToken(store, c.Member, member["email"]);
    store.Execute("UPDATE tokens SET revoked = 1 WHERE token = ?", {c.Token});
    c.Ok("Oturum yenilendi.", json::array({{{"newJwtToken", fresh}}}));
  });
  add("GET", "Auth/GetMemberProfile", [&store](TCall& c) {
    const json m = store.QueryOne(
        "SELECT guid, member_id, display_name, user_name, name, surname FROM members WHERE guid = "
        "?",
        {c.Member});
    c.Ok("", json::array({{{"sessionGuid", m["guid"]},
                           // The member's code inside projects: stable for the account.
                           {"memberProjectGUID",
                            GuidFromText("member-project:" + m["guid"].get<std::string>())},
                           {"memberId", std::to_string(m["member_id"].get<std::int64_t>())},
                           {"memberStatus", "Active"},
                           {"displayName", m["display_name"]},
                           {"userName", m["user_name"]},
                           {"name", m["name"]},
                           {"surname", m["surname"]},
                           {"memberPoint", " 120 "},
                           {"memberBiography", ""},
                           {"memberWebsite", ""}}}));
  });
  add("DELETE", "Profile", [&store](TCall& c) {
    // The schema has no foreign keys, so rows that point to the member are deleted one table at a
    // time. Removing the tokens ends all of the account's sessions.
    store.Execute("DELETE FROM memberships WHERE member_guid = ?", {c.Member});
    store.Execute("DELETE FROM tokens WHERE member_guid = ?", {c.Member});
    store.Execute("DELETE FROM members WHERE guid = ?", {c.Member});
    c.Ok("Hesabınız kalıcı olarak silindi.");
  });

  // --- projects ----------------------------------------------------------------------------
  add("POST", "Projects/Mobile/MemberProjects", [&store](TCall& c) {
    const json rows = store.Query(
        "SELECT p.firm_guid, p.guid, p.firm_code, p.project_code, p.name, m.user_guid, "
        "m.profile, m.favorite, m.last_access FROM memberships m JOIN projects p ON p.guid = "
        "m.project_guid WHERE m.member_guid = ? ORDER BY p.name",
        {c.Member});
    json data = json::array();
    for (const json& r : rows) {
      // RESULT_DATA carries the member's user_guid in that project. Is_Recent is true when
      // last_access is not empty; reading it as a string throws on NULL, so code that adds
      // memberships has to store '' for a project never opened.
      data.push_back({{"Firm_GUID", r["firm_guid"]},
                      {"Project_GUID", r["guid"]},
                      {"Firm_Activation_Code", r["firm_code"]},
                      {"Project_Activation_Code", r["project_code"]},
                      {"Project_Name", r["name"]},
                      {"ProjectMetaFile_LINK", ""},
                      {"ProjectIcon_LINK", ""},
                      {"RESULT_DATA", r["user_guid"]},
                      {"Member_Profile", r["profile"]},
                      {"Is_Favorite", r["favorite"] == 1},
                      {"Is_Recent", !r["last_access"].get<std::string>().empty()},
                      {"Last_Access_Date", r["last_access"]}});
    }
    c.Ok("", data);
  });
  add("POST", "Projects/ToggleFavorite", [&store](TCall& c) {
    // The object test has to come first, because value() throws on a body that is missing or not
    // an object. A missing isFavorite counts as false.
    const bool favorite = c.Body.is_object() && c.Body.value("isFavorite", false);
    store.Execute("UPDATE memberships SET favorite = ? WHERE member_guid = ? AND project_guid = ?",
                  {std::int64_t{favorite ? 1 : 0}, c.Member, Str(c.Body, "projectGuid")});
    c.Ok("");
  });
  add("POST", "Params/JoinDeveloperProject", [&store](TCall& c) {
    const std::string codes = Str(c.Body, "firmAndProjectCode");
    // Splits at the first dash: "ZDEMO-SHOWC" becomes the firm code "ZDEMO" and the project code
    // "SHOWC". The query compares both exactly, so the letter case has to be right.
    const auto dash = codes.find('-');
    if (dash == std::string::npos) return c.Fail("Aktivasyon kodu geçersiz.");
    const json project =
        store.QueryOne("SELECT guid FROM projects WHERE firm_code = ? AND project_code = ?",
                       {codes.substr(0, dash), codes.substr(dash + 1)});
    if (project.is_null()) return c.Fail("Aktivasyon kodu geçersiz.");
    // Joining a project a second time also succeeds: OR IGNORE keeps the existing row with its
    // user_guid, profile and favourite mark, and the new guid is dropped.
    store.Execute(
        "INSERT OR IGNORE INTO memberships(member_guid, project_guid, user_guid, profile, "
        "last_access) VALUES(?,?,?,1,'')",
        {c.Member, project["guid"].get<std::string>(), NewGuid()});
    c.Ok("Projeye başarıyla katıldın.");
  });
  add("POST", "Params/RemoveSelfFromProject", [&store](TCall& c) {
    if (Membership(store, c.Member, Str(c.Body, "firmGuid"), Str(c.Body, "projectGuid")).is_null())
      return c.Fail(kInvalidIdentity);
    store.Execute("DELETE FROM memberships WHERE member_guid = ? AND project_guid = ?",
                  {c.Member, Str(c.Body, "projectGuid")});
    c.Ok("Projeden ayrıldınız.");
  });
  for (const char* method : {"POST", "GET"})
    add(
        method, "Projects/VersControl",
        [this](TCall& c) {
          // Both methods share this handler; POST carries the version in the JSON body and GET in
          // the query.
          const bool post = c.Req.method == "POST";
          const std::string current =
              post ? Str(c.Body, "currentVersion") : c.Req.get_param_value("currentVersion");
          std::string minimum;
          {
            // This lock is taken while dispatch holds the store lock. Keep to that order: code
            // that held FCountLock and then asked for the store lock could deadlock with this.
            std::lock_guard lock(FCountLock);
            minimum = FMinimumVersion;
          }
          const bool required = !minimum.empty() && VersionBelow(current, minimum);
          // Here data is a single object and not an array, because nlohmann's json reads a list of
          // key and value pairs as an object. The three texts are empty when no update is
          // required.
          c.Ok("", {{"platform", "Exe"},
                    {"isUpdateRequired", required},
                    {"title", required ? "Yeni sürüm: " + minimum : ""},
                    {"message", required ? "Bu sürüm artık desteklenmiyor. Devam etmek için "
                                           "uygulamayı güncelleyin."
                                         : ""},
                    {"storeUrl", required ? "https://www.zentavo.com/download" : ""}});
        },
        false);

  // --- project parameters and user data ----------------------------------------------------
  add("POST", "Params/MemberListOfFirmProjectParams", [&store](TCall& c) {
    const std::string project = Str(c.Body, "projectGuid");
    if (Membership(store, c.Member, Str(c.Body, "firmGuid"), project).is_null())
      return c.Fail(kInvalidIdentity);
    const std::string name = Str(c.Body, "paramName");
    // The name is bound twice. If it is empty, the first test is true and the whole module is
    // returned; otherwise only rows with that name are. Deleted rows are included and can be told
    // by Rec_Deleted.
    const json rows = store.Query(
        "SELECT param_guid, name, value_str, value_text, value_integer, value_date, rec_deleted "
        "FROM params WHERE project_guid = ? COLLATE NOCASE AND module = ? COLLATE NOCASE AND "
        "(? = '' OR name = ? COLLATE NOCASE) ORDER BY seq",
        {project, Str(c.Body, "moduleName"), name, name});
    json data = json::array();
    for (const json& r : rows)
      data.push_back({{"Param_GUID", r["param_guid"]},
                      {"Param_Name", r["name"]},
                      {"Value_Str", r["value_str"]},
                      {"Value_Text", r["value_text"]},
                      {"Value_Integer", r["value_integer"]},
                      {"Value_Date", r["value_date"]},
                      {"Rec_Deleted", r["rec_deleted"]}});
    c.Ok("", data);
  });
  add("GET", "Params/ProjectUserData", [&store](TCall& c) {
    const json membership = Membership(store, c.Member, c.Req.get_param_value("firmGuid"),
                                       c.Req.get_param_value("projectGuid"));
    if (membership.is_null()) return c.Fail("Project id is invalid.", 400);
    const std::string dataId = c.Req.get_param_value("dataId");
    // This one id is answered from the membership itself. Any other id is looked up among the
    // project's PROJECT.USERDATA params, deleted ones left out.
    if (Lower(dataId) == "userguid")
      return c.Ok("", json::array({{{"RESULT_DATA", membership["user_guid"]},
                                    {"Member_Profile", membership["profile"]}}}));
    const json row = store.QueryOne(
        "SELECT value_text FROM params WHERE project_guid = ? COLLATE NOCASE AND module = "
        "'PROJECT.USERDATA' AND name = ? COLLATE NOCASE AND rec_deleted = 0",
        {c.Req.get_param_value("projectGuid"), dataId});
    json data = json::array();
    // Parsing without exceptions gives a discarded value for text that is not valid JSON, and the
    // reply then has an empty array, the same as when no row exists.
    if (!row.is_null()) data = json::parse(row["value_text"].get<std::string>(), nullptr, false);
    c.Ok("", data.is_discarded() ? json::array() : data);
  });

  // --- platform data -----------------------------------------------------------------------
  add("POST", "Template/ExecuteQuery", [this, &store](TCall& c) {
    const std::string project = Str(c.Body, "projectGuid");
    // The project guid becomes part of a file path below, so this check must stay in front of it:
    // only a value that equals a stored project guid gets any further.
    if (Membership(store, c.Member, Str(c.Body, "firmGuid"), project).is_null())
      return c.Fail(kInvalidIdentity);
    // A query that fails is an ordinary answer here, sent with status 200 and the reason in the
    // message. Without this block the exception would reach dispatch and come out as a 500.
    try {
      c.Ok("", json::array({RunReadOnlyQuery(ProjectSandboxPath(FDataDir, project),
                                             Str(c.Body, "queryText"))}));
    } catch (const std::exception& e) {
      c.Fail(std::string("Sorgu çalıştırılamadı: ") + e.what());
    }
  });
  add("POST", "Mail/SendNoReplay", [&store](TCall& c) {
    const std::string project = Str(c.Body, "projectGuid");
    if (Membership(store, c.Member, Str(c.Body, "firmGuid"), project).is_null())
      return c.Fail(kInvalidIdentity);
    if (Str(c.Body, "recipients").find('@') == std::string::npos)
      return c.Fail("Alıcı adresi geçersiz.");
    // The mail is only recorded in the table; nothing is sent from here.
    store.Execute(
        "INSERT INTO mails(project_guid, recipients, subject, body) VALUES(?,?,?,?)",
        {project, Str(c.Body, "recipients"), Str(c.Body, "subject"), Str(c.Body, "bodyText")});
    c.Ok("E-posta gönderildi.");
  });
  add(
      "POST", "Diagnostics/CrashReport",
      [&store](TCall& c) {
        // This service works without signing in, so the shape of the body is the only condition
        // for storing a report.
        if (!c.Body.is_object()) return c.Fail("Geçersiz rapor.", 400);
        store.Execute("INSERT INTO crash_reports(body) VALUES(?)", {c.Body.dump()});
        c.Ok("Rapor alındı.");
      },
      false);
  add("POST", "Assets/GetAssets", [this, &store](TCall& c) {
    const std::string project = Str(c.Body, "projectGuid");
    if (Membership(store, c.Member, Str(c.Body, "firmGuid"), project).is_null())
      return c.Fail(kInvalidIdentity);
    json data = json::array();
    // Each url leads to the file route registered near the end of this method, so the two must
    // keep the same path layout.
    for (const json& r : store.Query(
             "SELECT file_name, mime FROM assets WHERE project_guid = ? COLLATE NOCASE", {project}))
      data.push_back({{"FileName", r["file_name"]},
                      {"MimeType", r["mime"]},
                      {"url", BaseUrl() + "/Assets/File/" + project + "/" +
                                  r["file_name"].get<std::string>()}});
    c.Ok("", data);
  });

  // --- notifications -----------------------------------------------------------------------
  auto deviceToken = [&store](bool registering) {
    // One body serves both services. The flag is captured by value because the outer call has long
    // returned when a request arrives.
    return [&store, registering](TCall& c) {
      const std::string token = Str(c.Body, "deviceToken");
      if (token.empty()) return c.Fail("Cihaz anahtarı boş.");
      // device_token is the primary key, so registering a known device replaces its row and hands
      // it to the member signed in now, with no second row.
      if (registering)
        store.Execute("INSERT OR REPLACE INTO device_tokens VALUES(?,?,?)",
                      {token, Str(c.Body, "deviceId"), c.Member});
      else
        store.Execute("DELETE FROM device_tokens WHERE device_token = ?", {token});
      c.Ok("");
    };
  };
  add("POST", "Notification/RegisterDeviceToken", deviceToken(true));
  add("POST", "Notification/UnregisterDeviceToken", deviceToken(false));
  auto send = [&store](const std::string& mode) {
    // The mode is copied into the handler, as the parameter is a reference that would be gone by
    // the time a request comes in.
    return [&store, mode](TCall& c) {
      const std::string project = Str(c.Body, "projectGuid");
      const json sender = Membership(store, c.Member, Str(c.Body, "firmGuid"), project);
      if (sender.is_null()) return c.Fail(kInvalidIdentity);
      std::vector<std::string> targets;
      // "user" has one recipient, taken from the body. "project" reaches every member of the
      // project, the sender included, and "except" leaves out the users named in
      // excludedUserGuids.
      if (mode == "user") {
        targets.push_back(Str(c.Body, "toUserGuid"));
      } else {
        const std::string excluded = Str(c.Body, "excludedUserGuids");
        for (const json& r :
             store.Query("SELECT user_guid FROM memberships WHERE project_guid = ? COLLATE NOCASE",
                         {project})) {
          const std::string user = r["user_guid"];
          // The guids are searched for inside one text, so it does not matter how the client
          // separates them, but the letter case must match.
          if (mode == "except" && excluded.find(user) != std::string::npos) continue;
          targets.push_back(user);
        }
      }
      // Each recipient gets a row of their own, and SQLite's datetime('now') gives the time in
      // UTC. With no recipients left nothing is stored and the reply is still a success.
      for (const std::string& target : targets)
        store.Execute(
            "INSERT INTO notifications(project_guid, from_user, to_user, title, body, created) "
            "VALUES(?,?,?,?,?,datetime('now'))",
            {project, sender["user_guid"].get<std::string>(), target, Str(c.Body, "title"),
             Str(c.Body, "body")});
      c.Ok("Bildirim gönderildi.");
    };
  };
  add("POST", "Notification/SendToUser", send("user"));
  add("POST", "Notification/SendToProject", send("project"));
  add("POST", "Notification/SendToProjectExcept", send("except"));
  add("GET", "Notification/GetNotifications", [&store](TCall& c) {
    const std::string project = c.Req.get_param_value("projectGuid");
    const json membership = Membership(store, c.Member, c.Req.get_param_value("firmGuid"), project);
    if (membership.is_null()) return c.Fail(kInvalidIdentity);
    const std::string filter = c.Req.get_param_value("filter");
    json data = json::array();
    // An empty filter switches the text condition off. Otherwise it is looked for anywhere in
    // title or body, ignoring ASCII letter case, and % and _ act as wildcards. The highest id, and
    // so the newest entry, comes first.
    for (const json& r : store.Query(
             "SELECT id, from_user, title, body, created FROM notifications WHERE project_guid = "
             "? COLLATE NOCASE AND to_user = ? AND (? = '' OR title LIKE '%' || ? || '%' OR body "
             "LIKE '%' || ? || '%') ORDER BY id DESC",
             {project, membership["user_guid"].get<std::string>(), filter, filter, filter}))
      data.push_back({{"Notification_ID", r["id"]},
                      {"From_User_GUID", r["from_user"]},
                      {"Title", r["title"]},
                      {"Body", r["body"]},
                      {"Created_Date", r["created"]}});
    c.Ok("", data);
  });

  // --- cloud lists -------------------------------------------------------------------------
  auto cloud = [&store](const std::string& list, bool isSave, TCall& c) {
    // One handler serves all lists. A read expects a single object with firm, project and filters,
    // while a save expects an array of records that each name their own firm and project.
    if (!isSave) {
      const std::string project = Str(c.Body, "ProjectGuid");
      if (Membership(store, c.Member, Str(c.Body, "FirmGuid"), project).is_null())
        return c.Fail(kInvalidIdentity);
      const std::string guid = Str(c.Body, "FilterGuid");
      const std::string text = Str(c.Body, "FilterStr");
      json data = json::array();
      // An empty FilterGuid or FilterStr switches off its own condition. The text is compared with
      // the whole stored JSON, keys included, so "Title" finds both seeded tasks and "plants" only
      // the first.
      for (const json& r : store.Query(
               "SELECT record_guid, json FROM cloud_rows WHERE project_guid = ? COLLATE NOCASE "
               "AND list = ? AND deleted = 0 AND (? = '' OR record_guid = ?) AND (? = '' OR json "
               "LIKE '%' || ? || '%') ORDER BY id",
               {project, list, guid, guid, text, text})) {
        // A stored text that is not a JSON object is replaced by an empty one, so the row is still
        // listed with its guid.
        json record = json::parse(r["json"].get<std::string>(), nullptr, false);
        if (!record.is_object()) record = json::object();
        // These two fields live in columns and were cut from the JSON on saving, so they are put
        // back here. Rec_Deleted can be a constant because the query returns only rows that are
        // not deleted.
        record["Record_GUID"] = r["record_guid"];
        record["Rec_Deleted"] = 0;
        data.push_back(std::move(record));
      }
      return c.Ok("", data);
    }
    if (!c.Body.is_array() || c.Body.empty() || !c.Body[0].is_object())
      return c.Fail("Kaydedilecek veri bulunamadı.");
    json results = json::array();
    // Each record is a copy, since keys are erased from it below. The records are handled in turn,
    // so if the third is refused, the first two have already been written.
    for (json record : c.Body) {
      if (!record.is_object()) return c.Fail("Kayıt bir JSON nesnesi değil.");
      const std::string project = Str(record, "ProjectGuid");
      if (Membership(store, c.Member, Str(record, "FirmGuid"), project).is_null())
        return c.Fail(kInvalidIdentity);
      std::string guid = Str(record, "Record_GUID");
      const bool deleted = record.value("Rec_Deleted", 0) != 0;
      // These keys are removed so that the stored JSON holds only the record's own fields; what
      // the table needs from them was read just above.
      for (const char* key : {"FirmGuid", "ProjectGuid", "Record_GUID", "Rec_Deleted"})
        record.erase(key);
      // A record without a guid is always new. One with a guid unknown in this list is inserted
      // under the client's guid, and a known one is updated, so sending the same record again
      // makes no duplicate.
      const json existing = guid.empty() ? json(nullptr)
                                         : store.QueryOne(
                                               "SELECT id FROM cloud_rows WHERE project_guid = ? "
                                               "AND list = ? AND record_guid = ?",
                                               {project, list, guid});
      std::int64_t id = 0;
      if (existing.is_null()) {
        if (guid.empty()) guid = NewGuid();
        id = store.Execute(
            "INSERT INTO cloud_rows(project_guid, list, record_guid, json, deleted) "
            "VALUES(?,?,?,?,?)",
            {project, list, guid, record.dump(), std::int64_t{deleted ? 1 : 0}});
      } else {
        // The update writes the deleted flag as well, so a record saved later with Rec_Deleted 0
        // or without the field shows up in the list again.
        id = existing["id"];
        store.Execute("UPDATE cloud_rows SET json = ?, deleted = ? WHERE id = ?",
                      {record.dump(), std::int64_t{deleted ? 1 : 0}, id});
      }
      // Results come in the order of the records sent, which lets a client match a new guid to its
      // record.
      results.push_back({{"RESULT_ID", id}, {"RESULT_GUID", guid}, {"ERR", ""}});
    }
    c.Ok("Kayıt başarılı.", results);
  };

  // That is 8,388,608 bytes. httplib refuses a larger body before dispatch runs, so such a request
  // is not counted either.
  FServer->set_payload_max_length(8 * 1024 * 1024);
  // One request per connection: an idle kept-alive connection would hold Stop() for the whole
  // keep-alive time-out, and the stand-in gains nothing from reuse.
  FServer->set_keep_alive_max_count(1);
  auto dispatch = [this, routes, cloud, &store](const httplib::Request& req,
                                                httplib::Response& res) {
    // The first group of the pattern is the path after "/services/", without the query, which is
    // the form that route keys and counters use.
    const std::string path = req.matches[1];
    const std::string lowerPath = Lower(path);
    const std::string bearer = BearerOf(req);
    // Comes first so that held, canned and refused requests are recorded too.
    Count(req, lowerPath, bearer);
    // Must stay ahead of the store lock: a request waiting here with that lock would stop all the
    // others.
    WaitWhileHeld(lowerPath);
    // A canned reply is sent before the body and the token are looked at, so it applies to any
    // path, even one with no handler, and needs no sign-in.
    if (SendCannedReply(req, lowerPath, res)) return;
    TCall call{req, res, json(nullptr), {}, bearer};
    if (!req.body.empty()) {
      call.Body = json::parse(req.body, nullptr, false);
      if (call.Body.is_discarded()) return call.Fail("Geçersiz JSON.", 400);
    }
    // From here to the end of the reply requests run one at a time, so a handler can use several
    // statements without another request coming between them.
    std::lock_guard lock(store.Lock());
    if (!bearer.empty()) {
      const json row = store.QueryOne(
          "SELECT member_guid FROM tokens WHERE token = ? AND revoked = 0", {bearer});
      // An unknown or revoked token is not refused here but leaves Member empty, so services open
      // to everyone, such as the login, still work for a client that sends an old token.
      if (!row.is_null()) call.Member = row["member_guid"];
    }
    try {
      auto it = routes->find(req.method + " " + lowerPath);
      bool isSave = false;
      // Cloud lists are tried only when no route is registered for the path, and only for POST, so
      // a registered route wins over a list of the same name.
      const std::string list = it == routes->end() && req.method == "POST"
                                   ? CloudListOf(lowerPath, isSave)
                                   : std::string();
      // Tested before the sign-in, so an unknown service gives 404 with or without a token.
      if (it == routes->end() && list.empty()) return call.Fail("Servis bulunamadı.", 404);
      // A cloud list has no entry in the table and so always needs a member. The order of the test
      // matters, as it->second must not be read at the end of the map.
      const bool needsMember = it == routes->end() || it->second.NeedsMember;
      if (needsMember && call.Member.empty()) return call.Fail(kInvalidSession, 401);
      if (it != routes->end())
        it->second.Handler(call);
      else
        cloud(list, isSave, call);
    } catch (const std::exception& e) {
      // Catches what handlers let through, such as a JSON field of the wrong type, so the client
      // still gets a reply in the usual envelope.
      call.Fail(std::string("Sunucu hatası: ") + e.what(), 500);
    }
  };
  // Must be registered before the general GET pattern, because httplib takes the first pattern
  // that matches and that one would match this path too. The route bypasses dispatch, so it needs
  // no token, is not counted and takes the store lock by itself.
  FServer->Get(R"(/services/Assets/File/([^/]+)/([^/]+))", [&store](const httplib::Request& req,
                                                                    httplib::Response& res) {
    std::lock_guard lock(store.Lock());
    const json row = store.QueryOne(
        "SELECT mime, content FROM assets WHERE project_guid = ? COLLATE NOCASE AND "
        "file_name = ? COLLATE NOCASE",
        {std::string(req.matches[1]), std::string(req.matches[2])});
    if (row.is_null()) {
      res.status = 404;
      return;
    }
    res.set_content(row["content"].get<std::string>(), row["mime"].get<std::string>().c_str());
  });
  FServer->Get(R"(/services/(.+))", dispatch);
  FServer->Post(R"(/services/(.+))", dispatch);
  FServer->Delete(R"(/services/(.+))", dispatch);
  FServer->Put(R"(/services/(.+))", dispatch);
}

}  // namespace zt::stub
