/*
 * Lets the user settle a tie between templates by showing the values a template reads from the
 * file name. A list selection and a typed template exclude each other: either handler clears the
 * other input, runs the dialog's own matcher, refreshes the value labels and then the buttons. The
 * caller runs Init first, adds the templates, sets the name, and after exec reads the typed text
 * before the chosen entry.
 */
#include "tagtools/filename/TemplateSelectionUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "platform/MessageBoxService.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "tagtools/filename/FilenameToTagSubUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QPixmap FN2TFitPixmap(bool Fits)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Fits ? QColor(0x2e, 0xa0, 0x3c) : QColor(0xd0, 0x2b, 0x2b));
  // Inset by half a pixel, from 0.5 to 15.5, so that the smoothed edge is not cut off by the 16
  // pixel border.
  painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (Fits) {
    QPainterPath tick;
    tick.moveTo(4.2, 8.4);
    tick.lineTo(7, 11.2);
    tick.lineTo(11.8, 5.2);
    painter.drawPath(tick);
  } else {
    painter.drawLine(QPointF(5, 5), QPointF(11, 11));
    painter.drawLine(QPointF(11, 5), QPointF(5, 11));
  }
  return pixmap;
}

TTemplateSelectionForm::TTemplateSelectionForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("TemplateSelectionForm"))
{
  setWindowTitle(QStringLiteral("Multiple Templates Found"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Lumora found more than one matching template."));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Please select the most appropriate one or enter a new and click OK."));
  resize(560, 560);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);

  auto *form = new QFormLayout;
  FFilename = new QLineEdit(this);
  FFilename->setObjectName(QStringLiteral("FilenameEdit"));
  FFilename->setReadOnly(true);
  form->addRow(QStringLiteral("Filename:"), FFilename);
  layout->addLayout(form);

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("TemplatesListView"));
  FList->setHeaderLabels({QStringLiteral("Matching templates")});
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(FList, 1);

  auto *userRow = new QHBoxLayout;
  userRow->addWidget(new QLabel(QStringLiteral("User-Defined template"), this));
  FUserDefined = new QLineEdit(this);
  FUserDefined->setObjectName(QStringLiteral("UserDefinedEdit"));
  userRow->addWidget(FUserDefined, 1);
  // Sets both pointers, so it must come before the lines that add them to the row. Whether FGreen
  // is hidden is also the form's record of a typed template that fits.
  CreateFN2TFitImages(this, FGreen, FRed);
  userRow->addWidget(FGreen);
  userRow->addWidget(FRed);
  FSave = new QPushButton(QStringLiteral("Save"), this);
  FSave->setObjectName(QStringLiteral("SaveTemplateButton"));
  FSave->setToolTip(QStringLiteral("Save user-defined template"));
  FSave->setEnabled(false);
  userRow->addWidget(FSave);
  layout->addLayout(userRow);

  auto *values = new QGroupBox(QStringLiteral("Values read from the file name"), this);
  auto *grid = new QGridLayout(values);
  static const struct
  {
    const char *Caption, *Code;
  } kShown[] = {{"Artist", "%art"},     {"Title", "%tit"},       {"Subtitle", "%sti"},       {"Remix", "%rmx"},
                {"Comment", "%com"},    {"Album title", "%alb"}, {"Current track", "%ctr"},  {"Total tracks", "%ttr"},
                {"Current CD", "%ccd"}, {"Total CDs", "%tcd"},   {"Recording year", "%rcy"}, {"Release year", "%rly"}};
  int row = 0;
  for (const auto &shown : kShown) {
    auto *value = new QLabel(values);
    // Skips the percent sign: %art gives Valueart.
    value->setObjectName(QStringLiteral("Value") + QString::fromLatin1(shown.Code + 1));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The first six entries fill columns 0 and 1, the rest columns 2 and 3: %ctr is entry 6 and
    // lands in row 0, column 2.
    const int column = row < 6 ? 0 : 2;
    grid->addWidget(new QLabel(QString::fromLatin1(shown.Caption) + QLatin1Char(':'), values), row % 6, column);
    grid->addWidget(value, row % 6, column + 1);
    FValues << qMakePair(QString::fromLatin1(shown.Code), value);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  layout->addWidget(values);

  FAlwaysUse = new QCheckBox(QStringLiteral("Always use this template when finding similar filenames"), this);
  FAlwaysUse->setObjectName(QStringLiteral("AlwaysUseTemplateCheck"));
  FAlwaysUse->hide();
  layout->addWidget(FAlwaysUse);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setObjectName(QStringLiteral("OkBtn"));
  FOk->setDefault(true);
  FOk->setEnabled(false);
  FAbort = new QPushButton(QStringLiteral("Cancel"), this);
  FAbort->setObjectName(QStringLiteral("AbortBtn"));
  buttons->addWidget(FOk);
  buttons->addWidget(FAbort);
  layout->addLayout(buttons);

  connect(FOk, &QPushButton::clicked, this, &TTemplateSelectionForm::OkBtnClick);
  connect(FAbort, &QPushButton::clicked, this, &TTemplateSelectionForm::AbortBtnClick);
  connect(FSave, &QPushButton::clicked, this, &TTemplateSelectionForm::actSaveTemplateExecute);
  connect(FUserDefined, &QLineEdit::textChanged, this, &TTemplateSelectionForm::UserDefinedEditChange);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TTemplateSelectionForm::TemplatesListViewSelectItem);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &TTemplateSelectionForm::TemplatesListViewDblClick);
  DialogCreated();
}

TTemplateSelectionForm::~TTemplateSelectionForm() = default;

// Before this FMatcher is null; the other methods allow for that by showing empty values and
// treating no typed template as fitting.
void TTemplateSelectionForm::Init(const TFilenameToTagSubClass &Caller)
{
  FMatcher = std::make_unique<TFilenameToTagSubClass>(Caller.UseFullPath(), Caller.SettingsFolder());
  FMatcher->TakeMatchOptions(Caller);
}

// The tree owns the item and appends it, so entries keep the order of the calls; OkBtnClick relies
// on that for its fallback to the first.
void TTemplateSelectionForm::AddTemplate(const QString &Template) { new QTreeWidgetItem(FList, {Template}); }

void TTemplateSelectionForm::SetFilename(const QString &Name)
{
  FFilename->setText(Name);
  if (FMatcher)
    FMatcher->SetCleanedName(FFilename->text());
}

QString TTemplateSelectionForm::ShownValue(const QString &Code) const
{
  for (const auto &value : FValues)
    if (value.first == Code)
      return value.second->text();
  return QString();
}

// Matches nothing itself: it shows what the last Match or ClearValues left in the matcher, so it
// has to run after them.
void TTemplateSelectionForm::ShowValues()
{
  for (const auto &value : FValues)
    value.second->setText(FMatcher ? FMatcher->Value(value.first) : QString());
}

void TTemplateSelectionForm::updateButtons()
{
  // isHidden tells the label's own setting; isVisible would also be false while the dialog itself
  // is not shown.
  const bool fits = !FGreen->isHidden();
  FSave->setEnabled(fits);
  FOk->setEnabled(fits || !FList->selectedItems().isEmpty());
}

void TTemplateSelectionForm::TemplatesListViewSelectItem()
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  if (!selected.isEmpty()) {
    if (!FUserDefined->text().isEmpty()) {
      // Unblocked, clear would run UserDefinedEditChange, which drops the list selection just
      // made. As that handler is kept out, the two pictures are hidden here.
      const QSignalBlocker blocker(FUserDefined);
      FUserDefined->clear();
      FGreen->hide();
      FRed->hide();
    }
    if (FMatcher)
      FMatcher->Match(selected.first()->text(0));
    ShowValues();
  }
  updateButtons();
}

void TTemplateSelectionForm::TemplatesListViewDblClick(QTreeWidgetItem *Item)
{
  if (!Item)
    return;
  FList->setCurrentItem(Item);
  Item->setSelected(true);
  // The first click of the pair has usually selected the row already, so no change signal need
  // follow; the direct call makes sure typed text is cleared, since FindTemplate would prefer it
  // to the entry.
  TemplatesListViewSelectItem();
  OkBtnClick();
}

void TTemplateSelectionForm::UserDefinedEditChange()
{
  {
    // Keeps TemplatesListViewSelectItem from updating the buttons while the pictures still speak
    // for the previous text.
    const QSignalBlocker blocker(FList);
    FList->clearSelection();
  }
  const QString text = FUserDefined->text();
  if (text.isEmpty()) {
    FGreen->hide();
    FRed->hide();
    if (FMatcher)
      FMatcher->ClearValues();
  } else {
    const bool fits = FMatcher && FMatcher->Match(text);
    FGreen->setVisible(fits);
    FRed->setVisible(!fits);
  }
  ShowValues();
  updateButtons();
}

void TTemplateSelectionForm::actSaveTemplateExecute()
{
  const QString text = FUserDefined->text();
  // The method is public, so it repeats the conditions that the button's enabled state stands for.
  if (!FMatcher || text.isEmpty() || FGreen->isHidden())
    return;
  // A template already listed is not added twice, but the lists are saved either way.
  if (!FMatcher->UserTemplates.contains(text))
    FMatcher->UserTemplates << text;
  FMatcher->SaveLists();
}

// FChosen never holds typed text: with nothing selected it takes the first entry, and the caller
// looks at UserDefinedEdit before it.
void TTemplateSelectionForm::OkBtnClick()
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  if (!selected.isEmpty())
    FChosen = selected.first()->text(0);
  else if (FList->topLevelItemCount() > 0)
    FChosen = FList->topLevelItem(0)->text(0);
  done(mrOk);
}

void TTemplateSelectionForm::AbortBtnClick()
{
  // Any answer but Yes leaves the dialog open.
  if (MessageDlg(L2TranslationEngine().GetCategoryString(QStringLiteral("Misc Strings"), 95), mtConfirmation,
                 mbYes | mbNo) == mrYes)
    done(mrAbort);
}
