#pragma once
#include <optional>
#include <string>
#include <utility>

namespace Engine {

// What a SaveStore load gives back: a value, nothing (the key does not exist), or an error that
// says what could not be read and why.
template <typename T>
class LoadResult {
public:
    static LoadResult Missing() { return LoadResult(); }
    static LoadResult Value(T value) {
        LoadResult r;
        r._value.emplace(std::move(value));
        return r;
    }
    static LoadResult Failure(std::string error) {
        LoadResult r;
        r._error = std::move(error);
        return r;
    }

    bool has_value() const { return _value.has_value(); }
    explicit operator bool() const { return has_value(); }
    bool missing() const { return !_value && _error.empty(); }
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

    const T& value() const { return *_value; }
    T& value() { return *_value; }
    const T& operator*() const { return *_value; }
    T& operator*() { return *_value; }
    const T* operator->() const { return &*_value; }
    T ValueOr(T fallback) const { return _value ? *_value : std::move(fallback); }

private:
    std::optional<T> _value;
    std::string _error;
};

// Outcome of a save: empty error means the value is committed to disk.
struct SaveResult {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace Engine
