#pragma once

#include <QString>

namespace zt {

class TvxCustomScripter;

// The members scripts see on component classes beyond their type information: the methods and
// properties of one registered class (nothing when the class is not registered).
void DefineComponentMembersOf(TvxCustomScripter* AScripter, const QString& AClassName);

// The factory methods on TForm through which scripts create components, with the form property
// KeyboardPan among them. Every argument is optional; the result is the created object.
void DefineFormFactoryMethods(TvxCustomScripter* AScripter);

}  // namespace zt
