/*
 * Builds the about dialog from a MakerLinks set: the title, the version, a rich-text label of
 * links, the maker line and a single OK button. The version is read once and used three times: in
 * its own label, as the "ver" query item of the update link and, after the support subject, in the
 * mail link's subject. Both links are fully encoded before they go into the label.
 */
#include "app/ui/AboutDialog.h"

#include "app/core/WindowTitle.h"
#include "model/Paths.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace zrx {

const MakerLinks& DefaultMakerLinks() {
  // A function-local static, built on the first call and shared by every dialog that takes the
  // defaults.
  static const MakerLinks links{
      QStringLiteral("https://vormitek.example"),
      QStringLiteral("https://vormitek.example/zrx/update"),
      QStringLiteral("support@vormitek.example"),
      QStringLiteral("Конфигуратор ZRX, версия "),
      QStringLiteral("https://t.me/vormitek_example"),
      QStringLiteral("г. Новосибирск, Vormitek Ltd"),
  };
  return links;
}

namespace {

QString Link(const QString& url, const QString& text) {
  // Both parts are HTML-escaped, so a '&' or '<' in a URL or text stays literal in the rich-text
  // label.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent, const MakerLinks& links) : QDialog(parent) {
  setObjectName(QStringLiteral("TAbout"));
  setWindowTitle(QStringLiteral("О программе"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  const QString version = QString::fromStdString(ProgramVersionText());

  QUrl update(links.updates);
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("ver"), version);
  // A version of "1.2" makes the update link end in "?ver=1.2".
  update.setQuery(q);
  QUrl mail(QStringLiteral("mailto:") + links.email);
  QUrlQuery subject;
  subject.addQueryItem(QStringLiteral("subject"), links.supportSubject + version);
  mail.setQuery(subject);

  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(kControllersAppTitle)), this);
  title->setObjectName(QStringLiteral("lblTitle"));
  auto* versionLabel = new QLabel(QStringLiteral("Версия %1").arg(version), this);
  versionLabel->setObjectName(QStringLiteral("lblVersion"));
  auto* linksLabel = new QLabel(QStringLiteral("Web: %1<br>%2<br>E-mail: %3<br>Telegram: %4")
                                    .arg(Link(links.web, links.web),
                                         Link(update.toString(QUrl::FullyEncoded), QStringLiteral("Проверить обновления")),
                                         Link(mail.toString(QUrl::FullyEncoded), links.email),
                                         Link(links.telegram, links.telegram)),
                                this);
  linksLabel->setObjectName(QStringLiteral("lblLinks"));
  linksLabel->setTextFormat(Qt::RichText);
  // Clicking a link hands the URL to the desktop instead of emitting linkActivated.
  linksLabel->setOpenExternalLinks(true);
  auto* maker = new QLabel(links.makerLine, this);
  layout->addWidget(title);
  layout->addWidget(versionLabel);
  layout->addWidget(linksLabel);
  layout->addWidget(maker);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace zrx
