#pragma once
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// The player's multimedia command interface: command strings addressed to a device alias.
// Two ways of sending:
// - send(cmd, bufLen): the reply, cut to bufLen - 1 characters (a reply buffer of bufLen
//   characters ends with its terminator); bufLen 0 gives no reply. The empty reply means the
//   device did not answer. Never shows anything.
// - execute(cmd): no reply; when the command fails, the service shows the user one box.
class MciService {
public:
    virtual ~MciService() = default;
    virtual QString send(const QString& command, int bufLen) = 0;
    virtual void execute(const QString& command) = 0;
    // The window a "window handle" reply names; nullptr for 0 or an unknown handle.
    virtual QWidget* window(long handle) = 0;
    // Lets the service start opening `path` for `alias` ahead of the open command that will
    // name it; nothing is told before that command. With `place`, the medium's window shows as
    // soon as its picture is set up, where `place` puts it, so that the play which follows the
    // open at once shows the first picture as the player draws it; a window shown so goes again
    // when the open fails. A service may ignore it.
    virtual void prepareOpen(const QString& alias, const QString& path, std::function<void(QWidget*)> place = {})
    {
        Q_UNUSED(alias) Q_UNUSED(path) Q_UNUSED(place)
    }
    // The controls whose input is taken while a command waits for the player (an open, a close):
    // their handlers run inside the wait; the rest of the input is held and handled after it, and
    // the form timers hold their ticks. None until set; an empty list ends it. A service that
    // never waits may ignore it.
    virtual void setInputWhileWaiting(const QList<QWidget*>& through) { Q_UNUSED(through) }
    // The program ends (true): nothing waits for the player from now on; or it runs (false, as
    // it starts). A service that never waits may ignore it.
    virtual void setEnding(bool ending) { Q_UNUSED(ending) }
    // The user asks for a medium of `alias` again (Play, Pause, Next, Back, a click in a list, a
    // file opened, a show): a movie's window the user closed shows again at the next play. Until
    // then it stays closed, whenever it was closed: the plays the program makes on its own (those
    // of a change of movie or an advance under way when the window was closed) leave the medium
    // standing. A service without windows may ignore it.
    virtual void userAsks(const QString& alias) { Q_UNUSED(alias) }

    static MciService& instance();
    static void setInstance(MciService* s); // not owned; nullptr restores the real one
};
