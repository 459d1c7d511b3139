// A plug-in module loaded as Vorn loads it: its resources read, its record
// made, main called, and messages sent through the record.
#pragma once

#include "hostsupport/ZULTypes.h"
#include "vorn/Resources.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace vorn {

class ZulModule {
public:
    // Loads the module, reads its resources and calls its main. The module is
    // returned also when start-up failed (see started()); the failure is in
    // the history then. Null when the file cannot be loaded as a module.
    static std::unique_ptr<ZulModule> load(const std::string& path, std::string* error);
    ~ZulModule();

    ZulModule(const ZulModule&) = delete;
    ZulModule& operator=(const ZulModule&) = delete;

    const std::string& path() const { return path_; }
    const std::string& fileName() const { return fileName_; }
    void* instance() const { return instance_; }
    HostHandle recordHandle() const { return record_; }
    // The record's current bytes; valid until the next call into the module.
    ZULRecord& record() const { return *reinterpret_cast<ZULRecord*>(*record_); }
    const ModuleResources& resources() const { return resources_; }

    int mainReturn() const { return mainReturn_; }
    ZULResult startResult() const { return startResult_; }
    bool started() const { return started_; }

    // Stores the code and items in the record, calls the entry routine and
    // returns the record's result.
    ZULResult sendMessage(int code, std::span<const ZULItem> items);
    ZULResult sendMessage(int code, std::initializer_list<ZULItem> items = {}) {
        return sendMessage(code, std::span<const ZULItem>(items.begin(), items.size()));
    }

    // The same for a message that comes while the module may be inside a
    // message or a callback of its own: the record's message, items and
    // result are those of that call again afterwards.
    ZULResult sendNestedMessage(int code, std::initializer_list<ZULItem> items = {});

    // The text Vorn shows for a result: the module's own text for 10000 + k,
    // else Vorn's.
    std::string errorText(ZULResult code) const;

    static ZulModule* fromRecord(HostHandle record);
    // The loaded module of that instance; null for none.
    static ZulModule* fromInstance(void* instance);
    // Whether a loaded module offers an operation or a function of that name,
    // or the host's command language knows it.
    static bool knowsCommandOrFunction(const std::string& name);
    // The loaded module that offers an external function or an operation of
    // that name, with its index in the module's list; null when none does.
    static ZulModule* findFunction(const std::string& name, int& index);
    static ZulModule* findOperation(const std::string& name, int& index);
    // Whether a started module uses the wave (a plot that draws it): Vorn
    // asks every module so before it kills a wave.
    static bool anyModuleUsesWave(WaveHandle wave);

private:
    ZulModule() = default;

    std::string path_;
    std::string fileName_;
    void* instance_ = nullptr;
    HostHandle record_ = nullptr;
    ModuleResources resources_;
    int mainReturn_ = 0;
    ZULResult startResult_ = 0;
    bool started_ = false;
};

}  // namespace vorn
