#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace zt {

class TFDQuery;
class TStringList;

// A connection to one SQLite database file. Its parameters are name=value texts, read on open:
//   Database        the file path
//   CreateDatabase  "True": create the file when it is missing; otherwise a missing file fails
//   Encrypt, Password  an encrypted database; this build's SQLite has no encryption, so a
//                      password makes the open fail with a message that says so
// DriverName and LoginPrompt are kept for scripts that set them; SQLite needs neither.
class TFDConnection : public TComponent {
  ZT_CLASS(TFDConnection, TComponent)
 public:
  explicit TFDConnection(TComponent* AOwner = nullptr);
  ~TFDConnection() override;

  TStringList* Params() const { return FParams.get(); }
  const QString& DriverName() const { return FDriverName; }
  void SetDriverName(const QString& value) { FDriverName = value; }
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }

  bool Connected() const { return FHandle != nullptr; }
  // Raises EDatabaseError with SQLite's reason when the file cannot be opened.
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  // Closes the queries that use the connection, then the database.
  void Close() { SetConnected(false); }

  // The open database; raises EDatabaseError when the connection is closed.
  sqlite3* Handle() const;

  // Queries tell the connection that they use it, so that closing it closes them.
  void AttachQuery(TFDQuery* query);
  void DetachQuery(TFDQuery* query);

 private:
  void OpenDatabase();
  void CloseDatabase();

  std::unique_ptr<TStringList> FParams;
  QString FDriverName;
  bool FLoginPrompt = true;
  sqlite3* FHandle = nullptr;
  std::vector<TFDQuery*> FQueries;
};

// The text of SQLite's last error on a database, or of a result code when there is none.
QString SqliteErrorText(sqlite3* db, int code);

}  // namespace zt
