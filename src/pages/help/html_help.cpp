#include "pages/help/html_help.h"

#include <QIcon>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

#include "core/installer_constants.h"
#include "frame/dialog_units.h"
#include "platform/log.h"
#include "platform/shell_execute.h"
#include "platform/text.h"

namespace lv {

namespace {

namespace fs = std::filesystem;

// True for a local file at or below `root`, after "..", "." and links are
// resolved: the help files may reach nothing outside their folder.
bool insideFolder(const fs::path& root, const QUrl& url) {
  if (!url.isLocalFile()) return false;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(fs::path(url.toLocalFile().toStdString()), ec);
  if (ec) return false;
  auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  return b == base.end();
}

class TextBrowser : public QTextBrowser {
 public:
  explicit TextBrowser(fs::path root) : root_(std::move(root)) {}

  QVariant loadResource(int type, const QUrl& name) override {
    // Our own placeholder, and the help files; nothing else is read.
    if (name.scheme() == "qrc" || insideFolder(root_, name)) return QTextBrowser::loadResource(type, name);
    platform::logEvent("help", "refused " + name.toString().toStdString());
    return {};
  }

 private:
  fs::path root_;
};

class TextHelpBrowser : public HelpBrowser {
 public:
  TextHelpBrowser(AppContext& context, fs::path root) : context_(context), root_(root), view_(new TextBrowser(root)) {
    view_->setObjectName("HelpBrowser");
    // Every click is ours to judge: inside the help it navigates, anything
    // else is handed to the system's browser.
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    QObject::connect(view_, &QTextBrowser::anchorClicked, view_, [this](const QUrl& link) { follow(link); });
  }

  QWidget* widget() override { return view_; }
  void navigate(const QUrl& url) override {
    // The text browser keeps its source when only the fragment changes, so
    // the location is ours; the same document is read again, not reused.
    location_ = url;
    if (view_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
      view_->reload();
    } else {
      view_->setSource(url);
    }
    scrollToLocation();
  }
  bool isComplete() const override { return true; }  // the text browser loads before it returns
  void refresh() override {
    view_->reload();
    scrollToLocation();
  }
  QUrl location() const override { return location_; }

 private:
  void follow(const QUrl& link) {
    const QUrl url = view_->source().resolved(link);
    if (insideFolder(root_, url)) {
      navigate(url);
      return;
    }
    // Only a web address leaves the help, to the system's browser; other
    // files and schemes an archive may name are not handed to the shell.
    if (url.scheme() == "http" || url.scheme() == "https") {
      platform::shellExecute(context_.machine(), "open", url.toString().toStdString(), "", "", win::SW_SHOW);
    } else {
      platform::logEvent("help", "refused link " + url.toString().toStdString());
    }
  }

  void scrollToLocation() {
    if (location_.hasFragment()) view_->scrollToAnchor(location_.fragment());
  }

  AppContext& context_;
  fs::path root_;
  TextBrowser* view_;
  QUrl location_;
};

}  // namespace

std::unique_ptr<HelpBrowser> makeTextHelpBrowser(AppContext& context, fs::path helpRoot) {
  return std::make_unique<TextHelpBrowser>(context, std::move(helpRoot));
}

DHTMLHelp::DHTMLHelp(AppContext& context, fs::path helpRoot, std::unique_ptr<HelpBrowser> browser)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      context_(context),
      browser_(browser ? std::move(browser) : makeTextHelpBrowser(context, std::move(helpRoot))) {
  setObjectName("DHTMLHelp");
  setModal(false);
  setSizeGripEnabled(true);
  resize(dluX(kHelpWidthDlu), dluY(kHelpHeightDlu));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_->widget());
  browser_->navigate(QUrl(kHelpPlaceholder));
  OnInitDialog();
}

DHTMLHelp::~DHTMLHelp() = default;

void DHTMLHelp::OnInitDialog() {
  setWindowTitle(QString::fromStdString(format(kHelpTitleFormat, kApplicationTitle)));
  setWindowIcon(QIcon(":/icons/lumivant.png"));
}

void DHTMLHelp::showTopic(const std::string& topicUrl) {
  const auto hash = topicUrl.find('#');
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(context_.files().hostPath(topicUrl.substr(0, hash)).string()));
  if (hash != std::string::npos) url.setFragment(QString::fromStdString(topicUrl.substr(hash + 1)));
  browser_->navigate(url);
  // The view's own time to finish, bounded; the window shows whatever it has.
  for (int i = 0; i < kHelpWaitRounds && !browser_->isComplete(); ++i) QThread::msleep(kHelpWaitStepMs);
  browser_->refresh();
  show();
  raise();
  activateWindow();
}

}  // namespace lv
