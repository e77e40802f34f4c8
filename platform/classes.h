// The framework's basic classes: objects and components, stored-layout values, string lists,
// and the exceptions whose messages the framework's error box shows.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Every error the program raises for the user to see; the message is shown as it stands
// (the error box adds a full stop when it is missing).
class Exception : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
class EStringListError : public Exception { using Exception::Exception; };
class EIniFileException : public Exception { using Exception::Exception; };
class ERegistryException : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };
class EDosCommandError : public Exception { using Exception::Exception; };
// A stored-layout property value of the wrong kind (the loader adds layout, line and property).
class EPropertyError : public Exception { using Exception::Exception; };

// The system's text for an error code (GetLastError), without the line end it comes with.
std::string SystemErrorText(unsigned long code);

// printf-style formatting into a std::string (the framework's Format).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// One value of a stored layout: a list of atoms (integers, quoted strings, identifiers),
// written "a, b, c"; a set is written "[a, b]". The accessors raise EPropertyError on a value
// of another kind.
struct TPropValue {
  struct Atom {
    enum Kind { Int, Str, Ident } kind;
    long long i = 0;
    std::string s;
  };
  std::vector<Atom> atoms;
  bool isSet = false;   // written in square brackets

  long long AsInt() const;            // one integer
  const std::string& AsString() const;// one string
  const std::string& AsIdent() const; // one identifier
  bool AsBool() const;                // True or False
  std::vector<std::string> AsStrings() const;  // any number of strings
  std::vector<std::string> AsIdents() const;   // a set of identifiers (may be empty)
};

// A component: named, owned by another component, freed by its owner (last created first).
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  std::string Name;
  int Tag = 0;

  // The components this one owns, in creation order.
  const std::vector<TComponent*>& Components() const { return FComponents; }
  TComponent* FindComponent(std::string_view name) const;

  // Applies one stored layout property. Returns false when the class has no property of that
  // name; raises EPropertyError for a value of the wrong kind. Overrides handle their own
  // names and pass the rest to their base class.
  virtual bool SetProperty(const std::string& name, const TPropValue& value);
  // Takes a component declared inside this one in a layout (a control into its parent, an
  // item into its menu). False when this component holds no such children.
  virtual bool AdoptChild(TComponent* child) { return false; }
  // Called once the whole layout has been read and the form has bound its components.
  virtual void Loaded() {}

private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
};

// An ordered list of single-byte text lines.
class TStrings : public TObject {
public:
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& s) = 0;
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  int Add(const std::string& s) { Insert(Count(), s); return Count() - 1; }
  std::string operator[](int index) const { return Get(index); }
  void Assign(const std::vector<std::string>& lines);
  // The lines, each followed by CR LF.
  std::string Text() const;
  // Writes Text() to a file, replacing it; raises EFCreateError ("Cannot create file "%s". %s").
  void SaveToFile(const std::string& path) const;

protected:
  [[noreturn]] static void IndexError(int index);  // "List index out of bounds (%d)"
};

class TStringList : public TStrings {
public:
  TStringList() = default;
  explicit TStringList(std::vector<std::string> lines) : FItems(std::move(lines)) {}
  int Count() const override { return static_cast<int>(FItems.size()); }
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override { FItems.clear(); }

private:
  std::vector<std::string> FItems;
};
