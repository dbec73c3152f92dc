/*
 * Builds the About dialog once, in its constructor, from resource strings and the version
 * constant, with the labels beside the icon above the button row. Nothing is refreshed later, so
 * the texts stay as they were when the box was created.
 */
#include "gui/main/about_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "gui/main/artwork.h"
#include "vexorin_version.h"

QString BuiltVersion() { return QString::fromLatin1(kVexorinVersion); }

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    const QString name = ResQString(62010).trimmed();
    setWindowTitle(ResFormat(165020, {name}));
    setWindowIcon(AppIcon());

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    // The name goes into rich text, so it is escaped first: "A<B" becomes "A&lt;B" and is shown as
    // written instead of being read as a tag.
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()), this);
    auto* version = new QLabel(ResFormat(165021, {BuiltVersion()}), this);
    version->setObjectName(QStringLiteral("version"));
    auto* copyright = new QLabel(ResQString(165022), this);
    auto* licence = new QLabel(ResQString(165023), this);
    licence->setWordWrap(true);
    // Selectable by mouse, so that a user can copy the version or the licence text.
    for (QLabel* label : {title, version, copyright, licence}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(copyright);
    texts->addWidget(licence);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // ActionRole emits neither accepted nor rejected, so showing the Qt box leaves this dialog
    // open.
    QPushButton* aboutQt = buttons->addButton(ResQString(165024), QDialogButtonBox::ActionRole);
    aboutQt->setObjectName(QStringLiteral("aboutQt"));
    connect(aboutQt, &QPushButton::clicked, this, [this] { QApplication::aboutQt(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}
