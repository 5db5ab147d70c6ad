#pragma once
// Root of the model's polymorphic classes: class names for error texts and run-time
// class references for lists that accept only one class and its descendants.

#include <string>
#include <typeinfo>

namespace zrx {

class TObject {
 public:
  virtual ~TObject() = default;
  // Unqualified class name ("TTrend"), used in conversion error texts.
  virtual std::string ClassName() const;
};

// Unqualified, demangled name of a type ("zrx::TTrend" -> "TTrend").
std::string TypeName(const std::type_info& type);

template <class C>
std::string ClassNameOf() {
  return TypeName(typeid(C));
}

// A class reference: tells whether an object is an instance of the class or a descendant.
struct TClassRef {
  std::string Name;
  bool (*IsInstance)(const TObject*) = nullptr;

  template <class C>
  static TClassRef Of() {
    return {ClassNameOf<C>(), [](const TObject* o) { return dynamic_cast<const C*>(o) != nullptr; }};
  }
  bool operator==(const TClassRef& other) const { return IsInstance == other.IsInstance; }
};

}  // namespace zrx
