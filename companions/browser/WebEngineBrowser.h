#pragma once
#include "companions/browser/BrowserEngine.h"
#include "platform/PageLoads.h"

#include <QPointer>
#include <QWebEngineView>

class QWebEngineView;
class QWebEngineProfile;
class NavelloPage;

// The browser control on the real engine. Ready states follow the page's phase (PageLoads):
// 0 before the first load, 1 from its hand-over (or from a Back, Forward or Refresh that waits for
// the page on show to be left), 3 when all is transferred, 4 when finished. Back and Forward are
// steps taken in the order clicked, each one page on from where the steps before lead: canGoBack()
// and canGoForward() are measured from there.
// Local pages may not read other files or remote addresses, and a remote page never opens a
// local file. Only the page itself may ask for a login (the login box), downloads and untrusted
// certificates are refused (PageLoads); a load that shows nothing of its page is reported with its
// verdict, an address the engine drops without a word as NotStarted.
class WebEngineBrowser : public BrowserEngine {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebEngineBrowser)
public:
    explicit WebEngineBrowser(QObject* parent = nullptr);
    ~WebEngineBrowser() override;

    QWidget* widget() override;
    QWebEngineView* view() const { return m_view; }

    void navigate(const QUrl& url) override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void goBack() override;
    void goForward() override;
    void refresh() override;
    void stop() override;
    int readyState() const override { return m_state; }
    QString locationUrl() const override;
    QString locationName() const override;

private:
    friend class NavelloPage;
    void step(PageLoads::Step step);
    QWebEngineProfile* m_profile = nullptr;
    QPointer<QWebEngineView> m_view;
    NavelloPage* m_page = nullptr;
    PageLoads* m_loads = nullptr;
    int m_state = Uninitialized;
    bool m_stopped = false;
};
