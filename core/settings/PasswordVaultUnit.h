#pragma once

#include <QString>

#include <memory>

// Where the settings store keeps passwords when the desktop has a secret store. The user
// interface installs the keyring at start-up (core/seams/CoreSeams.h); without one, or when
// it does not answer, the store keeps a scrambled value in the settings instead.
class TPasswordVault
{
public:
  enum class TResult { Ok, NotFound, Unavailable };

  virtual ~TPasswordVault() = default;
  virtual TResult Read(const QString &Name, QString &Password) = 0;
  virtual TResult Write(const QString &Name, const QString &Password) = 0;
  virtual TResult Remove(const QString &Name) = 0;
};

std::shared_ptr<TPasswordVault> GetPasswordVault();
