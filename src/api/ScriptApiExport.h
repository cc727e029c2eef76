#pragma once

#include <QString>
#include <memory>

namespace zt {

class TJSONObject;
class TvxCustomScripter;

// The catalog of the designable component classes registered on a prepared scripter, for tools
// outside the program that place components on forms and edit their properties: per class its
// ancestor, properties (type, writability, allowed values, the value a new instance has, the value
// a form file would store, nested sub-properties), events and methods with their parameters.
// Global routines, constants, records and libraries are not part of it. Nothing in the program
// reads the file back.

// {"classes": [...]}; the caller owns the result. A nil scripter gives an empty list.
std::unique_ptr<TJSONObject> BuildScriptApiCatalog(TvxCustomScripter* AScripter);
// The catalog as the file holds it after its byte-order mark: compact, pure ASCII.
QString ScriptApiCatalogText(const TJSONObject& ACatalog);
// Writes the catalog as UTF-8 with a byte-order mark, replacing the file. Raises EFCreateError
// or EWriteError when the file cannot be written.
void ExportScriptApiJson(TvxCustomScripter* AScripter, const QString& AFileName);

}  // namespace zt
