#pragma once
// The exceptions that carry errors to the user. Every error of the program derives from
// RuvoException and carries the text to show; the status of a failed device call goes to
// the trace log only.

#include <QString>
#include <exception>
#include <string>

class RuvoException : public std::exception {
  public:
    explicit RuvoException(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

  private:
    QString message_;
    std::string utf8_;
};

// An error to show to the user (device-library failures, file and upgrade errors).
class RuvoGeneralError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};

// An insert would exceed the list's maximum record count.
class DBEditError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};

// Raised and caught inside the compare when a device holds another number of records.
class DiffRecNum_Exc : public RuvoException {
  public:
    DiffRecNum_Exc() : RuvoException(QStringLiteral("Different number of records")) {}
};

// An error of the table layer: a key violation, a missing table, a wrong state.
class EDatabaseError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};

// The text of a duplicate key in a unique index.
inline const QString kKeyViolation = QStringLiteral("Key violation.");

// The file I/O error of the platform (log, files).
class EInOutError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};

// A silent exception: stops an operation without a message (a refused post, a
// cancelled command). The main window's handler shows nothing for it.
class EAbort : public RuvoException {
  public:
    EAbort() : RuvoException(QStringLiteral("Operation aborted")) {}
};

// The stream errors of the file classes: a file that cannot be created or opened, and a
// write that is refused (a read-only file) or fails on the way to the disk.
class EStreamError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};
class EFCreateError : public EStreamError {
  public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
  public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  public:
    using EStreamError::EStreamError;
};

// A text that is not the number a field or a value needs.
class EConvertError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};

// An encoded text in a wrong form (the Base64 input of the text cipher).
class EFormatError : public RuvoException {
  public:
    using RuvoException::RuvoException;
};
