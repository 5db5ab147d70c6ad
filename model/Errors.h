#pragma once
// Exceptions of the model. Internal faults carry English texts, faults the user must act on
// carry Russian ones; either way the text is what the user is shown.

#include <stdexcept>
#include <string>

namespace zrx {

// Base of every model failure.
class EModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object cannot be assigned from a source of another kind.
class EConvertError : public EModelError {
 public:
  using EModelError::EModelError;
};

// A value is not of the class a container requires.
class EInvalidCast : public EModelError {
 public:
  using EModelError::EModelError;
};

// An index outside a list ("List index out of bounds (%d)").
class EListError : public EModelError {
 public:
  using EModelError::EModelError;
};

// Failures of the bounded integer list.
class EIntegerListError : public EModelError {
 public:
  using EModelError::EModelError;
};

}  // namespace zrx
