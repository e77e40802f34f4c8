// Stored window layouts: the text format (see resources/layouts/README.md), its parser and the
// loader that builds a form's components from it.
#pragma once
#include "platform/classes.h"

#include <map>
#include <string>
#include <vector>

// One object of a layout: its class, name, properties in stored order and children.
struct TLayoutNode {
  std::string ClassName;
  std::string Name;
  int Line = 0;
  struct Property {
    std::string Name;
    TPropValue Value;
    int Line = 0;
  };
  std::vector<Property> Properties;
  std::vector<TLayoutNode> Children;
};

// Raised for a malformed layout or one that names an unknown class or property:
// "<layout>(<line>): <what>".
class ELayoutError : public Exception { using Exception::Exception; };

// Parses a layout's text. The root object is the form itself.
TLayoutNode ParseLayout(const std::string& text, const std::string& layoutName);

using TComponentFactory = TComponent* (*)(TComponent* owner);
void RegisterComponentClass(const std::string& className, TComponentFactory factory);
template <class T> void RegisterComponentClass(const std::string& className) {
  RegisterComponentClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// The text of a layout stored in the running executable's resources (RCDATA named after it).
std::string LoadLayoutResource(const std::string& layoutName);

// Builds the components of `node` (the root's properties go to `root` itself) with `root` as
// owner; controls declared inside a control get it as parent.
void ApplyLayout(TComponent* root, const TLayoutNode& node, const std::string& layoutName);
