#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QDateTime;

// The version query of the update check.
class TWebVersionCheck
{
public:
  // Pattern's "%s" takes the version part; an empty pattern stands for the web site's update
  // service. The build type follows as "&custom_build_id=".
  static QString BuildQuery(const QString &Pattern);
  static QString BuildQuery(const QString &Pattern, quint16 Major, quint16 Minor, quint16 Release, quint16 Build,
                            int BuildType);
};

// "Update Check - Lumora Music Manager": proceed, skip this time or switch the automatic check off,
// and when to ask again. The question to the service is asked while the dialog waits, disabled.
class TUpdateCheckForm : public QDialog
{
  Q_OBJECT

public:
  explicit TUpdateCheckForm(QWidget *Owner = nullptr);

  // The whole check with the dialog.
  static void Execute(QWidget *Owner = nullptr);
  // The time the next due date counts from; tests fix it.
  static void SetClock(std::function<QDateTime()> Clock);

  void RadioHandler();

  QRadioButton *PerformRadioButton = nullptr;
  QRadioButton *SkipRadioButton = nullptr;
  QRadioButton *DisableRadioButton = nullptr;
  QLabel *AskLabel = nullptr;
  QComboBox *AskComboBox = nullptr;
  QPushButton *OKButton = nullptr;
  QPushButton *CancelButton = nullptr;
};
