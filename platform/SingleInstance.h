#pragma once
#include <QString>
#include <memory>

class QLockFile;

// "Is another instance of this program running?" through a lock file in Paths::runtimeDir().
class SingleInstance {
public:
    explicit SingleInstance(const QString& program);
    ~SingleInstance();
    // True when this process is the only instance (it then holds the lock until destroyed).
    bool acquire();
    bool held() const;
private:
    std::unique_ptr<QLockFile> m_lock;
};
