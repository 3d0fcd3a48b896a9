#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class FormTimer;

// The progress window of folder scans: one topmost tool window with an animated picture and
// a bar. Unloading hides it; the animation goes on from its frame at the next showing.
class frm_loading final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frm_loading)
public:
    static frm_loading* instance();
    static void release();

    void Load();          // shows it, topmost, with its animation running
    void Unload();        // hides it and puts the bar back to its design range
    bool loaded() const { return m_loaded; }

    void setCaption(const QString& caption);
    // Advances the bar by one; a value above the maximum is refused (the bar stays full).
    void advance();

    void tim_anim_Timer();
    int frame() const { return m_frame; }

    QLabel* img_progress;
    QProgressBar* pro_progress;
    FormTimer* tim_anim;

private:
    frm_loading();
    int m_frame = 0;
    bool m_loaded = false;
};
