#pragma once
#ifdef __cplusplus
#include "LumoraPchCore.h"
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#endif
