/*
 * Binds the program's hot keys through the desktop portal's GlobalShortcuts D-Bus interface and
 * keeps track of the keys the desktop chose for them. registerHotKey, unregisterHotKey and
 * describeHotKey only edit wanted_ and schedule a zero-delay bind, so several changes in one pass
 * of the event loop lead to one bind. Each portal call goes through callWithRequest, whose Request
 * object waits for the Response signal. Each answer handler captures generation_ and does nothing
 * once a closed session or a portal restart has raised it. Triggers reach triggers_ through
 * takeTriggers from the answers and from ShortcutsChanged, and Activated signals of the open
 * session are delivered as hot keys by id.
 */
#include "platform/qt/portal_hot_key_platform.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

#include "platform/qt/portal_names.h"
#include "platform/qt/portal_shortcut.h"
#include "platform/qt/portal_trigger.h"

namespace svk::platform {

namespace {

// callWithRequest reports its own failures with code 2; the handlers treat 1 as the user's refusal
// and every other non-zero code as a failure.
constexpr uint kResponseSuccess = 0;

// Uses the byte count rather than a terminating NUL, so an embedded NUL byte stays part of the
// text.
QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// One portal call's answer: the Response signal of its request object, connected before the
// call is made (else a quick answer could be missed), disconnected and gone after it.
class PortalHotKeyPlatform::Request : public QObject {
    Q_OBJECT
public:
    // A child of the platform, so a request still waiting is deleted with it, and its destructor
    // then disconnects the signal.
    Request(QDBusConnection bus, QString path, std::function<void(uint, const QVariantMap&)> answered,
            QObject* parent)
        : QObject(parent), bus_(std::move(bus)), path_(std::move(path)), answered_(std::move(answered)) {
        // When the subscription fails, connected_ stays false and callWithRequest ends the request
        // at once as a failure, without sending the call.
        connected_ = bus_.connect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
                                  SLOT(onResponse(uint, QVariantMap)));
    }
    ~Request() override {
        if (connected_)
            bus_.disconnect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
                            SLOT(onResponse(uint, QVariantMap)));
    }
    bool connected() const { return connected_; }
    // True until the first answer is taken: onResponse empties answered_, so a Response and an
    // error reply for the same request reach the handler only once.
    bool pending() const { return static_cast<bool>(answered_); }

public slots:
    // The handler is moved out and the object queued for deletion before the handler runs, so a
    // handler that starts new calls, or a second answer, finds nothing left to call; deleteLater
    // keeps the object alive until control is back in the event loop.
    void onResponse(uint code, const QVariantMap& results) {
        auto answered = std::move(answered_);
        answered_ = nullptr;
        deleteLater();
        if (answered) answered(code, results);
    }

private:
    QDBusConnection bus_;
    QString path_;
    std::function<void(uint, const QVariantMap&)> answered_;
    bool connected_ = false;
};

// The services are held by reference: with this constructor the caller keeps them alive as long as
// the platform. The signal subscriptions match any session, so the slots check the session path
// themselves.
PortalHotKeyPlatform::PortalHotKeyPlatform(HotKeyPlatform& services, const QDBusConnection& bus, bool keysReachFocus)
    : services_(services),
      bus_(bus),
      keysReachFocus_(keysReachFocus),
      watcher_(kPortalService, bus, QDBusServiceWatcher::WatchForOwnerChange) {
    // The shortcut list's D-Bus types must be known before a call marshals them or a signal
    // carrying them is read.
    registerPortalShortcutTypes();
    bindTimer_.setSingleShot(true);
    connect(&bindTimer_, &QTimer::timeout, this, [this] { bindShortcuts(); });
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &PortalHotKeyPlatform::onPortalOwnerChanged);
    bus_.connect(kPortalService, kPortalObject, kGlobalShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusMessage)));
    bus_.connect(kPortalService, kPortalObject, kGlobalShortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
                 SLOT(onShortcutsChanged(QDBusMessage)));
}

// The delegated constructor keeps a reference to *services before ownedServices_ takes the
// pointer; the object itself does not move, so that reference stays valid.
PortalHotKeyPlatform::PortalHotKeyPlatform(std::unique_ptr<HotKeyPlatform> services, const QDBusConnection& bus,
                                           bool keysReachFocus)
    : PortalHotKeyPlatform(*services, bus, keysReachFocus) {
    ownedServices_ = std::move(services);
}

PortalHotKeyPlatform::~PortalHotKeyPlatform() { closeSession(); }

// --- what the program wants -----------------------------------------------------------------

void PortalHotKeyPlatform::describeHotKey(int id, const std::string& name, const std::string& caption) {
    // operator[] creates the entry when missing, so the description may come before or after the
    // registration.
    Wanted& w = wanted_[id];
    w.name = name;
    w.caption = caption;
}

bool PortalHotKeyPlatform::registerHotKey(int id, unsigned modifiers, int virtualKey) {
    Wanted& w = wanted_[id];
    // Registered even when no trigger can be written: the shortcut is still offered to the
    // desktop, without a preferred trigger, and the call returns false.
    w.trigger = portalTrigger(modifiers, virtualKey);
    w.registered = true;
    scheduleBind();
    return !w.trigger.empty();
}

void PortalHotKeyPlatform::unregisterHotKey(int id) {
    auto it = wanted_.find(id);
    // An unknown or already unregistered id changes nothing and starts no bind; the entry keeps
    // its name and caption for a later registration.
    if (it == wanted_.end() || !it->second.registered) return;
    it->second.registered = false;
    it->second.trigger.clear();
    scheduleBind();
}

std::string PortalHotKeyPlatform::desktopTrigger(int id) const {
    const auto found = triggers_.find(id);
    return found != triggers_.end() ? found->second : std::string();
}

// Without a name, id 3 goes to the portal as "hotkey-3".
std::string PortalHotKeyPlatform::idName(int id) const {
    const auto found = wanted_.find(id);
    if (found != wanted_.end() && !found->second.name.empty()) return found->second.name;
    return "hotkey-" + std::to_string(id);
}

int PortalHotKeyPlatform::idOf(const QString& name) const {
    // A linear search over the registered ids only; 0 means no match, and the callers take 0 as an
    // unknown name.
    for (const auto& [id, w] : wanted_)
        if (w.registered && toQString(idName(id)) == name) return id;
    return 0;
}

// --- talking to the portal ------------------------------------------------------------------

QString PortalHotKeyPlatform::nextToken() { return QStringLiteral("svk%1").arg(++tokens_); }

QString PortalHotKeyPlatform::requestPath(const QString& token) const {
    // The caller's unique name without ":" and with "_" for ".".
    QString sender = bus_.baseService();
    // A name without a leading colon loses nothing: the count removed is then 0. For example
    // ":1.42" becomes "1_42", and token "svk5" then gives .../request/1_42/svk5.
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalHotKeyPlatform::callWithRequest(const QString& method, const QVariantList& arguments,
                                           const QString& token,
                                           std::function<void(uint, const QVariantMap&)> answered) {
    // The Request is built before the call leaves; the watcher below is its child, so deleting the
    // request also ends the watcher.
    auto* request = new Request(bus_, requestPath(token), std::move(answered), this);
    if (!request->connected()) {
        // The handler hears of the failure synchronously, before callWithRequest returns.
        request->onResponse(2, {});
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalObject, kGlobalShortcutsInterface, method);
    call.setArguments(arguments);
    // An error reply (no portal, a refused call) ends the request as a failure; a success only
    // names the request object, whose Response comes later.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), request);
    // The request is the lambda's context, so once it is deleted a late reply never runs this;
    // pending() skips an error reply that comes after the Response but before the deletion.
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request, watcher] {
        watcher->deleteLater();
        if (watcher->isError() && request->pending()) request->onResponse(2, {});
    });
}

// Starting a running zero-delay timer again restarts it, so calls in the same pass of the event
// loop lead to one bindShortcuts.
void PortalHotKeyPlatform::scheduleBind() { bindTimer_.start(0); }

// triggers_, binding_ and boundWishes_ are kept as they are; raising generation_ makes answers to
// the closed session's calls drop out.
void PortalHotKeyPlatform::closeSession() {
    if (!session_.isEmpty()) {
        QDBusMessage close = QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface,
                                                            QStringLiteral("Close"));
        // NoBlock: the Close reply is not awaited, so the destructor does not wait on the bus.
        bus_.call(close, QDBus::NoBlock);
    }
    session_.clear();
    bound_ = false;
    creating_ = false;
    listed_.clear();
    ++generation_;
}

// Only registered entries, in id order (std::map), so the same wants always give the same list and
// the same wishesOf string.
PortalShortcutList PortalHotKeyPlatform::wantedShortcuts() const {
    PortalShortcutList shortcuts;
    for (const auto& [id, w] : wanted_) {
        if (!w.registered) continue;
        PortalShortcut shortcut;
        shortcut.id = toQString(idName(id));
        shortcut.properties.insert(QStringLiteral("description"),
                                   toQString(w.caption.empty() ? idName(id) : w.caption));
        if (!w.trigger.empty()) shortcut.properties.insert(QStringLiteral("preferred_trigger"), toQString(w.trigger));
        shortcuts.push_back(shortcut);
    }
    return shortcuts;
}

void PortalHotKeyPlatform::createSessionAndBind() {
    // creating_ makes bindShortcuts return at once until the answer; raising generation_ drops
    // answers meant for an older session.
    creating_ = true;
    binding_ = DesktopBinding::Waiting;
    const unsigned long long generation = ++generation_;
    const QString token = nextToken();
    const PortalShortcutList shortcuts = wantedShortcuts();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // Uses the counter nextToken has just advanced: token "svk7" goes with "svk_session7".
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("svk_session%1").arg(tokens_));
    // Some back ends (KDE Plasma 5.27) take the shortcuts only from here and answer BindShortcuts
    // by opening their settings; newer frontends drop the key, and BindShortcuts then binds.
    options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts));
    callWithRequest(QStringLiteral("CreateSession"), {options}, token,
                    [this, generation, shortcuts](uint code, const QVariantMap& results) {
                        if (generation != generation_) return;  // a newer session was asked for
                        creating_ = false;
                        const QString handle = results.value(QStringLiteral("session_handle")).toString();
                        // On failure session_ stays empty, so the next bind creates a session
                        // again.
                        if (code != kResponseSuccess || handle.isEmpty()) {
                            binding_ = DesktopBinding::Failed;
                            notifyTriggersChanged();
                            emit bindAnswered(false);
                            return;
                        }
                        session_ = handle;
                        // Recorded so that a later bindShortcuts with unchanged wants returns
                        // early once bound_ is set.
                        boundWishes_ = wishesOf(shortcuts);
                        // Bound already from the options? Then BindShortcuts is not sent: on
                        // such a desktop it would open the shortcut settings at every start.
                        listShortcuts([this, generation, shortcuts](bool listed) {
                            if (generation != generation_) return;
                            // listed_ has just been filled by takeTriggers from this listing.
                            if (listed && listsAll(shortcuts)) {
                                bound_ = true;
                                binding_ = triggers_.empty() ? DesktopBinding::NothingBound : DesktopBinding::Bound;
                                notifyTriggersChanged();
                                emit bindAnswered(true);
                                return;
                            }
                            // creating_ is already false, so this is not skipped; it reads
                            // wantedShortcuts afresh, so changes made while waiting are included.
                            bindShortcuts();
                        });
                    });
}

// Each shortcut adds its id, description and preferred trigger, each ended by a newline, an absent
// trigger giving an empty line; the string serves only for comparison.
QString PortalHotKeyPlatform::wishesOf(const PortalShortcutList& shortcuts) {
    QString wishes;
    for (const PortalShortcut& shortcut : shortcuts)
        wishes += shortcut.id + QLatin1Char('\n') + shortcut.properties.value(QStringLiteral("description")).toString() +
                  QLatin1Char('\n') + shortcut.properties.value(QStringLiteral("preferred_trigger")).toString() +
                  QLatin1Char('\n');
    return wishes;
}

bool PortalHotKeyPlatform::listsAll(const PortalShortcutList& shortcuts) const {
    // An empty list never counts as bound.
    if (shortcuts.isEmpty()) return false;
    for (const PortalShortcut& shortcut : shortcuts)
        if (listed_.count(shortcut.id) == 0) return false;
    return true;
}

void PortalHotKeyPlatform::bindShortcuts() {
    if (creating_) return;  // binds when the session is there
    const PortalShortcutList shortcuts = wantedShortcuts();
    const QString wishes = wishesOf(shortcuts);
    if (bound_ && wishes == boundWishes_) return;  // "Apply" without a change of keys
    // A session binds once: new wishes need a new one.
    if (bound_ || shortcuts.isEmpty()) closeSession();
    if (shortcuts.isEmpty()) {
        binding_ = DesktopBinding::NotAsked;
        triggers_.clear();
        notifyTriggersChanged();
        return;
    }
    if (session_.isEmpty()) {
        createSessionAndBind();
        return;
    }
    // generation_ is not raised: the bind belongs to the current session, whose earlier answers
    // still count.
    const unsigned long long generation = generation_;
    const QString token = nextToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    callWithRequest(QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString(), options},
                    token, [this, generation](uint code, const QVariantMap& results) {
                        if (generation != generation_) return;
                        bound_ = code == kResponseSuccess;
                        if (!bound_) {
                            // Code 1 means the user refused; any other code is a failure. bound_
                            // false makes the next bind close this session and create a new one.
                            binding_ = code == 1 ? DesktopBinding::Refused : DesktopBinding::Failed;
                            notifyTriggersChanged();
                            emit bindAnswered(false);
                            return;
                        }
                        takeTriggers(results.value(QStringLiteral("shortcuts")));
                        // The triggers come from whichever answer has them.
                        listShortcuts([this, generation](bool) {
                            if (generation != generation_) return;
                            binding_ = triggers_.empty() ? DesktopBinding::NothingBound : DesktopBinding::Bound;
                            notifyTriggersChanged();
                        });
                        // Sent before the listing answers, so bindAnswered(true) can come before
                        // triggers_ and binding_ are updated.
                        emit bindAnswered(true);
                    });
    // Set while the answer is pending, so a second bind with the same wishes returns early instead
    // of asking twice.
    bound_ = true;  // asked; an answer of failure clears it
    boundWishes_ = wishes;
}

void PortalHotKeyPlatform::listShortcuts(std::function<void(bool listed)> then) {
    // Without a session `then` is never called.
    if (session_.isEmpty()) return;
    const unsigned long long generation = generation_;
    const QString token = nextToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    callWithRequest(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_)), options}, token,
                    [this, generation, then = std::move(then)](uint code, const QVariantMap& results) {
                        if (generation != generation_) return;
                        // A failed listing keeps the triggers as they were; `then` hears false.
                        if (code == kResponseSuccess) takeTriggers(results.value(QStringLiteral("shortcuts")));
                        if (then) then(code == kResponseSuccess);
                    });
}

void PortalHotKeyPlatform::takeTriggers(const QVariant& shortcuts) {
    // The new map replaces the old, so an id missing from the answer loses its trigger; names of
    // unregistered ids are skipped.
    std::map<int, std::string> triggers;
    for (const PortalShortcut& shortcut : portalShortcutsFrom(shortcuts)) {
        const int id = idOf(shortcut.id);
        if (id == 0) continue;
        // listed_ only grows here; it is cleared with the session.
        listed_.insert(shortcut.id);
        const QString trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        // Listed without a key: not bound to anything the user can press.
        if (!trigger.isEmpty()) triggers[id] = trigger.toStdString();
    }
    if (triggers == triggers_) return;
    triggers_ = std::move(triggers);
    notifyTriggersChanged();
}

// --- what the portal says -------------------------------------------------------------------

void PortalHotKeyPlatform::onActivated(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // Only the first two arguments, session path and shortcut id, are read.
    if (arguments.size() < 2 || session_.isEmpty()) return;
    // A signal for another session, including an older session of this program, is ignored.
    if (qvariant_cast<QDBusObjectPath>(arguments.at(0)).path() != session_) return;
    const int id = idOf(arguments.at(1).toString());
    if (id == 0) return;
    // From the event loop on its own: the handler runs a whole sequence with dialogs.
    QTimer::singleShot(0, this, [this, id] { deliverHotKey(id); });
}

void PortalHotKeyPlatform::onShortcutsChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || session_.isEmpty()) return;
    if (qvariant_cast<QDBusObjectPath>(arguments.at(0)).path() != session_) return;
    takeTriggers(arguments.at(1));
    // Before bound_ is set, the bind and list answers set binding_ themselves.
    if (bound_) {
        const DesktopBinding now = triggers_.empty() ? DesktopBinding::NothingBound : DesktopBinding::Bound;
        if (now != binding_) {
            binding_ = now;
            notifyTriggersChanged();
        }
    }
}

void PortalHotKeyPlatform::onPortalOwnerChanged(const QString&, const QString& oldOwner, const QString& newOwner) {
    // The sessions died with the portal that held them.
    if (!oldOwner.isEmpty()) {
        session_.clear();
        bound_ = false;
        creating_ = false;
        listed_.clear();
        binding_ = DesktopBinding::Waiting;
        ++generation_;
    }
    // A new portal knows nothing of ours. (One that our own first call started is being asked
    // already: creating_.)
    if (!newOwner.isEmpty() && session_.isEmpty() && !creating_) scheduleBind();
}

}  // namespace svk::platform

#include "portal_hot_key_platform.moc"
