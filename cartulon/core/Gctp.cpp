/*
 * Converts points between projected and geographic coordinates through GCTP and finds unit
 * factors. A conversion takes gMutex, has Prepare initialise its direction if the set-up differs
 * from the one held, and then calls the function GCTP supplied. Forward and inverse are held
 * apart, so alternating between them with one set-up initialises nothing again. The folder of the
 * zone tables is searched for on first need and then remembered; setting another folder empties
 * both directions.
 */
#include "Gctp.h"

#include <cstring>
#include <mutex>
#include <optional>

#include <windows.h>

extern "C" {
#include <proj.h>
}

namespace cartulon {

namespace {

using Transform = long (*)(double, double, double*, double*);

// GCTP indexes its function tables by system code, up to its largest code.
constexpr int kFunctionTableSize = 100;

// What one direction of GCTP is initialised for. Both fields are filled together when Prepare
// succeeds and are empty after a failure.
struct Direction {
    std::optional<GctpSetup> setup;
    Transform transform = nullptr;
};

// Guards the four variables below and also GCTP's own globals, so it has to stay held while a
// transform runs.
std::mutex gMutex;
Direction gForward;
Direction gInverse;
std::string gTableFolder;
bool gTableFolderKnown = false;

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of the module (DLL or program) that holds this code.
std::string ModuleFolder() {
    // The address of this very function identifies the module. The reference count is left
    // unchanged, so there is no handle to free.
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&ModuleFolder), &module))
        return std::string();
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A length of MAX_PATH means that the path was cut off, so it is treated like a failure.
    if (length == 0 || length >= MAX_PATH) return std::string();
    std::string folder(path, length);
    std::size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// Takes the first candidate that holds nad27sp; nad83sp is not looked for. With the module in
// C:\App the order is C:\App\gctp, C:\App\plugins\gctp, then C:\gctp.
std::string FindTableFolder() {
    const std::string base = ModuleFolder();
    const char* const candidates[] = {"\\gctp", "\\plugins\\gctp", "\\..\\gctp"};
    for (const char* candidate : candidates) {
        std::string folder = base + candidate;
        if (FileExists(folder + "\\nad27sp")) return folder;
    }
    return base + "\\gctp";
}

// Caller holds gMutex.
const std::string& TableFolderLocked() {
    if (!gTableFolderKnown) {
        gTableFolder = FindTableFolder();
        gTableFolderKnown = true;
    }
    return gTableFolder;
}

// Initialises one direction for the set-up unless it holds it already.
// Caller holds gMutex.
bool Prepare(Direction& direction, const GctpSetup& setup, bool forward) {
    if (direction.setup && *direction.setup == setup && direction.transform) return true;
    // Forget the old set-up before GCTP is touched: a failed initialisation may already have
    // changed its globals, and the old transform must not be reused on them.
    direction.setup.reset();
    direction.transform = nullptr;

    std::string folder = TableFolderLocked();
    std::string nad27 = folder + "\\nad27sp";
    std::string nad83 = folder + "\\nad83sp";
    double parameters[kGctpParameterCount];
    std::memcpy(parameters, setup.parameters, sizeof parameters);
    // Starts out all null, so that an entry GCTP did not fill is recognised below.
    long (*functions[kFunctionTableSize])() = {};
    long error = 0;
    if (forward)
        for_init(setup.system, setup.zone, parameters, setup.spheroid, nad27.data(), nad83.data(),
                 &error, functions);
    else
        inv_init(setup.system, setup.zone, parameters, setup.spheroid, nad27.data(), nad83.data(),
                 &error, functions);
    if (error != 0 || setup.system < 0 || setup.system >= kFunctionTableSize ||
        !functions[setup.system])
        return false;
    direction.setup = setup;
    // void (*)() is the one type a function pointer casts through cleanly.
    direction.transform =
        reinterpret_cast<Transform>(reinterpret_cast<void (*)()>(functions[setup.system]));
    return true;
}

}  // namespace

// Compares the parameters exactly. A NaN parameter never equals itself, so such a set-up is
// initialised again at every call.
bool GctpSetup::operator==(const GctpSetup& other) const {
    if (system != other.system || zone != other.zone || spheroid != other.spheroid) return false;
    for (int i = 0; i < kGctpParameterCount; ++i)
        if (parameters[i] != other.parameters[i]) return false;
    return true;
}

// Equal codes give 1 before any range check, even codes outside the table. Otherwise both must lie
// in 0 to 5, which leaves out kUnitStateZoneTable.
bool UnitFactor(std::int32_t fromUnit, std::int32_t toUnit, double& factor) {
    factor = 1.0;
    if (fromUnit == toUnit) return true;
    // GCTP reads the table before it checks the codes.
    if (fromUnit < 0 || fromUnit > kUnitInternationalFeet || toUnit < 0 ||
        toUnit > kUnitInternationalFeet)
        return false;
    double value = 0.0;
    if (untfz(fromUnit, toUnit, &value) != 0) {
        factor = 1.0;
        return false;
    }
    factor = value;
    return true;
}

// The lock spans both steps, or another thread could initialise a different set-up between them.
// When Prepare fails, the outputs are left untouched.
bool GctpInverse(const GctpSetup& setup, double x, double y, double& longitude, double& latitude) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!Prepare(gInverse, setup, false)) return false;
    return gInverse.transform(x, y, &longitude, &latitude) == 0;
}

bool GctpForward(const GctpSetup& setup, double longitude, double latitude, double& x, double& y) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!Prepare(gForward, setup, true)) return false;
    return gForward.transform(longitude, latitude, &x, &y) == 0;
}

// Not a mere query: a success leaves both directions holding this set-up. If forward fails,
// inverse is not tried and keeps what it held.
bool GctpInitialises(const GctpSetup& setup) {
    std::lock_guard<std::mutex> lock(gMutex);
    return Prepare(gForward, setup, true) && Prepare(gInverse, setup, false);
}

void SetZoneTableFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(gMutex);
    gTableFolder = folder;
    gTableFolderKnown = true;
    // A state-plane set-up read its zone from the old tables.
    gForward = Direction();
    gInverse = Direction();
}

// Returns a copy made under the lock; the first call may run the folder search.
std::string ZoneTableFolder() {
    std::lock_guard<std::mutex> lock(gMutex);
    return TableFolderLocked();
}

}  // namespace cartulon
