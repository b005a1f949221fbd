#include "platform/InstanceLock.h"

#include <QLockFile>
#include <QString>

struct InstanceLock::Impl {
    explicit Impl(const std::string& name) : File(QString::fromStdString(name)) {
        // Only a lock whose process has ended is stale, however long the first start runs.
        File.setStaleLockTime(0);
    }
    QLockFile File;
};

InstanceLock::InstanceLock(std::string name) : Data(std::make_unique<Impl>(name)) {}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::TryLock() {
    if (Data->File.tryLock(0)) return Result::Taken;
    if (Data->File.error() == QLockFile::PermissionError || Data->File.error() == QLockFile::UnknownError) {
        ErrorText = "cannot create the lock file " + Data->File.fileName().toStdString();
        return Result::Failed;
    }
    return Result::HeldElsewhere;
}

void InstanceLock::Unlock() { Data->File.unlock(); }
