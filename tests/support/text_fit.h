// Whether every text of a window shows whole: labels, buttons, group titles
// and tab captions measured with their own fonts against the room they got.
// Also a screenshot of the window into the tests' artifacts.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QWidget>
#include <QtTest>

// A text without its mnemonic marks, as it is drawn.
inline QString DrawnText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QChar('&'));
    text.replace(QChar('\x01'), QChar('&'));
    return text;
}

// The texts of `root` that do not fit, as "objectName: text" lines; empty
// when every visible text shows whole.
inline QStringList CutTexts(QWidget* root) {
    QStringList cut;
    auto note = [&cut](const QWidget* w, const QString& text) {
        cut << QStringLiteral("%1 (%2): %3")
                   .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), text);
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->wordWrap() || label->text().isEmpty() ||
            label->textFormat() == Qt::RichText) {
            continue;
        }
        const QString text = DrawnText(label->text());
        if (label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width() ||
            label->fontMetrics().height() > label->contentsRect().height()) {
            note(label, text);
        }
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty()) {
            continue;
        }
        if (button->sizeHint().width() > button->width() ||
            button->fontMetrics().height() > button->height()) {
            note(button, DrawnText(button->text()));
        }
    }
    for (QGroupBox* box : root->findChildren<QGroupBox*>()) {
        if (!box->isVisibleTo(root) || box->title().isEmpty()) {
            continue;
        }
        if (box->fontMetrics().horizontalAdvance(DrawnText(box->title())) > box->width()) {
            note(box, DrawnText(box->title()));
        }
    }
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(root)) {
            continue;
        }
        // Every choice fits the box's text field as the style draws it.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) {
            texts << box->itemText(i);
        }
        if (box->isEditable()) {
            texts << box->currentText();
        }
        for (const QString& text : texts) {
            if (box->fontMetrics().horizontalAdvance(text) > field.width()) {
                note(box, text);
            }
        }
    }
    for (QTabBar* bar : root->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            // Whole, and inside the bar as it is shown.
            if (tab.width() < bar->fontMetrics().horizontalAdvance(DrawnText(bar->tabText(i))) ||
                tab.right() > bar->width()) {
                note(bar, bar->tabText(i));
            }
        }
    }
    return cut;
}

// The scale the test runs at, as the file names of its screenshots say it.
inline QString ScaleName() {
    const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    return QStringLiteral("x") + factor;
}

// Saves a picture of `window` as artifacts/dialogs/NAME_SCALE.png in the
// build tree, to be looked at; false when it could not be written.
inline bool SaveScreenshot(QWidget& window, const QString& name) {
    const QString dir =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts/dialogs");
    QDir().mkpath(dir);
    return window.grab().save(dir + "/" + name + "_" + ScaleName() + ".png");
}
