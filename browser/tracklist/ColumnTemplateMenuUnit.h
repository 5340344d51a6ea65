#pragma once

#include <QString>

#include <functional>

class QMenu;

// Appends one item per column template of Kind to Menu: the template's caption, its file as the
// tip, bold for the Current file; choosing one runs Choose with its file.
void AddColumnTemplateItems(QMenu *Menu, int Kind, const QString &Current,
                            const std::function<void(const QString &File)> &Choose);
