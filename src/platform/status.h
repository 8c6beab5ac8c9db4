// The one way a failure travels: what kind of failure it is and the words
// the user is told. Screens draw message(); batch runs print the same words
// on standard error. A Status says nothing about how the failure is shown.
#pragma once

#include <string>
#include <utility>

namespace kelvor {

class Status {
 public:
  enum class Code {
    Ok,
    NotFound,         // a file or directory that is not there
    Corruption,       // input that cannot be what it claims to be
    IOError,          // the system refused a read, a write or an open
    Busy,             // another program holds what this one needs
    InvalidArgument,  // the user asked for something that cannot be done
    Cancelled,        // the user chose to stop
    Stopped,          // the user ended the work under way (Esc)
    NothingFound,     // the run found nothing to show
    Exhausted,        // memory or a work area ran out
    ArrayFailed,      // a record array could not be created: the run cannot go on
    SortFailed,       // a record array could not be sorted: the run cannot go on
  };

  Status() = default;
  static Status ok() { return Status(); }
  static Status notFound(std::string message) { return {Code::NotFound, std::move(message)}; }
  static Status corruption(std::string message) { return {Code::Corruption, std::move(message)}; }
  static Status ioError(std::string message) { return {Code::IOError, std::move(message)}; }
  static Status busy(std::string message) { return {Code::Busy, std::move(message)}; }
  static Status invalidArgument(std::string message) {
    return {Code::InvalidArgument, std::move(message)};
  }
  static Status cancelled(std::string message = {}) {
    return {Code::Cancelled, std::move(message)};
  }
  static Status stopped(std::string message) { return {Code::Stopped, std::move(message)}; }
  static Status nothingFound(std::string message) {
    return {Code::NothingFound, std::move(message)};
  }
  static Status exhausted(std::string message) { return {Code::Exhausted, std::move(message)}; }
  static Status arrayFailed(std::string message) { return {Code::ArrayFailed, std::move(message)}; }
  static Status sortFailed(std::string message) { return {Code::SortFailed, std::move(message)}; }

  bool isOk() const { return code_ == Code::Ok; }
  explicit operator bool() const { return isOk(); }
  Code code() const { return code_; }
  // The words for the user, one sentence or more; empty for Ok.
  const std::string& message() const { return message_; }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  Code code_ = Code::Ok;
  std::string message_;
};

// A value, or the Status of the failure that left none.
template <typename T>
class StatusOr {
 public:
  StatusOr(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // REQUIRES: !status.isOk().
  StatusOr(Status status) : status_(std::move(status)) {}  // NOLINT: so is a failure

  bool isOk() const { return status_.isOk(); }
  explicit operator bool() const { return isOk(); }
  const Status& status() const { return status_; }
  // REQUIRES: isOk().
  T& value() { return value_; }
  const T& value() const { return value_; }

 private:
  Status status_;
  T value_{};
};

}  // namespace kelvor
