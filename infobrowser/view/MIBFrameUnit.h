#pragma once

// The information browser's start frame beside its pages: a search box with the fields to search
// in, quick links to the overview pages and a charts panel. It renders nothing: every request goes
// to the page view as a browser event (168 a release year, 175 a search, 176 a chart page, 179 to
// 182 the overviews). It is also what the browser window's search bar fills while the information
// browser is shown.

#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"

#include <QDate>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFindMoreFromSameHelper;
class TVXAGradientPanel;

class TMIBFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // The search fields in the order the search looks at them, with their masks.
  enum TSearchField { sfArtist, sfAlbum, sfGenre, sfPublisher, sfReleaseYear, sfCountry, sfTitle, sfAll, sfFieldCount };
  static int FieldMask(TSearchField Field);

  TMIBFrame();
  ~TMIBFrame() override;

  QString GetViewCaption() const override;
  void UpdateSettings() override;

  // The browser window's search bar: checks the field of the request's kind (1 artist, 2 album,
  // 5 genre, 7 release year, 8 publisher, 9 all, 11 country; other kinds keep the choice), clears
  // the exact box, takes the text and searches. Nothing without a request.
  void FindMoreFromSame(const TFindMoreFromSameHelper *Request);

  // Sends the search of the box's text in the checked field.
  void SearchActionExecute();
  // Sends the chart page of the chart choice and the picker's date.
  void ShowChartExecute();

  // The chart group of the first box: 1 rolling and overall charts, 2 daily, 3 weekly, 4 monthly,
  // 5 yearly; and the page kind of the chosen group, item and date's box.
  int ChartType() const { return FChartType; }
  int ChartPageKind() const;
  // Days since 30 December 1899.
  static int DayNumber(const QDate &Date);

  QLineEdit *TextEdit() const { return FTextEdit; }
  QPushButton *SearchButton() const { return FSearchButton; }
  QRadioButton *FieldButton(TSearchField Field) const { return FFieldButtons[Field]; }
  QCheckBox *ExactCheckBox() const { return FExactCheckBox; }
  QComboBox *ChartKindBox() const { return FComboBox1; }
  QComboBox *ChartItemBox() const { return FComboBox2; }
  QDateEdit *DatePicker() const { return FDateTimePicker1; }
  QPushButton *ShowButton() const { return FButton1; }
  QFrame *ChartsPanel() const { return FChartsPanel; }
  // The quick links' commands: "ViewStatisticsAction" and the three overviews.
  QAction *QuickLink(const QString &Name) const;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void buildForm();
  void chartKindChanged(int Index);

  TVXAGradientPanel *FHeader = nullptr;
  QFrame *FSearchPanel = nullptr;
  QFrame *FQuickLinksPanel = nullptr;
  QFrame *FChartsPanel = nullptr;
  QLineEdit *FTextEdit = nullptr;
  QPushButton *FSearchButton = nullptr;
  QRadioButton *FFieldButtons[sfFieldCount] = {};
  QCheckBox *FExactCheckBox = nullptr;
  QList<QAction *> FQuickLinks;
  QComboBox *FComboBox1 = nullptr;
  QComboBox *FComboBox2 = nullptr;
  QDateEdit *FDateTimePicker1 = nullptr;
  QLabel *FForLabel = nullptr;
  QPushButton *FButton1 = nullptr;
  int FChartType = 1;
};
