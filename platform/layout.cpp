/*
 * Builds a component tree from layout nodes, parents before their children. Class names are looked
 * up in a registry, so a class must be registered before a layout that uses it is applied. An
 * unknown class, a refused child or a bad property ends the build with an ELayoutError that gives
 * the layout and line; components already built stay in place.
 */
#include "platform/layout.h"
#include "platform/controls.h"

#include <windows.h>

namespace {

// The map is made on first use, so registration works even from static initialisers, whatever
// their order.
std::map<std::string, TComponentFactory>& Registry() {
  static std::map<std::string, TComponentFactory> classes;
  return classes;
}

[[noreturn]] void Fail(const std::string& layout, int line, const std::string& what) {
  throw ELayoutError(layout + "(" + std::to_string(line) + "): " + what);
}

void ApplyProperties(TComponent* c, const TLayoutNode& node, const std::string& layout) {
  for (const auto& prop : node.Properties) {
    bool known;
    // An exception means a refused value and false an unknown name; both are reported at the
    // property's own line.
    try {
      known = c->SetProperty(prop.Name, prop.Value);
    } catch (const EPropertyError& e) {
      Fail(layout, prop.Line, node.Name + "." + prop.Name + ": " + e.what());
    }
    if (!known) Fail(layout, prop.Line, node.ClassName + " has no property " + prop.Name);
  }
}

void BuildChildren(TComponent* root, TComponent* holder, const TLayoutNode& node,
                   const std::string& layout) {
  for (const TLayoutNode& child : node.Children) {
    auto it = Registry().find(child.ClassName);
    if (it == Registry().end()) Fail(layout, child.Line, "unknown class " + child.ClassName);
    TComponent* c = it->second(root);
    c->Name = child.Name;
    // Directly under the root, a component that is not a TControl needs no adoption; deeper down,
    // the holder must accept it.
    if (holder != root || dynamic_cast<TControl*>(c)) {
      if (!holder->AdoptChild(c)) {
        delete c;
        Fail(layout, child.Line, node.ClassName + " cannot hold a " + child.ClassName);
      }
    }
    ApplyProperties(c, child, layout);
    BuildChildren(root, c, child, layout);
  }
}

} // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
  Registry()[className] = factory;
}

std::string LoadLayoutResource(const std::string& layoutName) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC res = FindResourceA(module, layoutName.c_str(), RT_RCDATA);
  if (!res) throw ELayoutError(layoutName + ": no stored layout of that name");
  HGLOBAL data = LoadResource(module, res);
  const char* bytes = static_cast<const char*>(LockResource(data));
  // Copied by size, since resource data need not end in a zero.
  return std::string(bytes, SizeofResource(module, res));
}

void ApplyLayout(TComponent* root, const TLayoutNode& node, const std::string& layoutName) {
  ApplyProperties(root, node, layoutName);
  BuildChildren(root, root, node, layoutName);
}
