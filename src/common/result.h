#pragma once
// A value or one error text: the shape of every fallible operation in Quorvane.
#include <optional>
#include <string>
#include <utility>

namespace qv {

template <class T>
struct Result {
  std::optional<T> value;
  std::string error;

  static Result ok(T v) { return Result{std::move(v), {}}; }
  static Result fail(std::string e) { return Result{std::nullopt, std::move(e)}; }
  bool has_value() const { return value.has_value(); }
  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

// For operations that give nothing or an error text.
struct Status {
  std::optional<std::string> error;
  static Status ok() { return {}; }
  static Status fail(std::string e) { return Status{std::move(e)}; }
  explicit operator bool() const { return !error.has_value(); }
};

}  // namespace qv
