// Template operations: registration, output variables, destination waves
// and wave ranges, each one call of the host callback.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"
#include "ThreadCheck.h"

namespace {

// Turns each template-operation, output-variable, destination-wave or wave-range request into one
// host callback. A routine packs its arguments with ToItem, sends them through the HostCall
// function that takes that number of items, and hands back the answer through zul_lib::result.
// Nothing is kept here between calls. The library level decides what is built: the first group is
// left out at level 2, the second at the old levels, while ResolveWaveRange is built at every
// level.
enum {
    CB_RESOLVE_WAVE_RANGE = 41,
    CB_REGISTER_OPERATION = 187,
    CB_SET_OUTPUT_NUM_VAR = 188,
    CB_SET_OUTPUT_STR_VAR = 189,
    CB_SET_DEST_WAVE_REF = 209,
};

using zul_lib::result;

}  // namespace

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2

int RegisterOperation(const char* templateText, const char* numVarNames, const char* strVarNames,
                      int32_t blockSize, ZULOperationProc execute, int32_t options) {
    // At level 6.2 a call from another thread ends here, before the host sees the template or the
    // execute routine.
    ZUL_MAIN_THREAD_ONLY("RegisterOperation", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall6(CB_REGISTER_OPERATION, ToItem(templateText), ToItem(numVarNames),
                            ToItem(strVarNames), ToItem(blockSize),
                            reinterpret_cast<ZULItem>(execute), ToItem(options)));
}

// The value travels by address: an item holds at most four bytes in Vorn's
// record.
int SetOutputNumVar(const char* name, double value) {
    // The address is that of this function's own parameter, so it is good only until the call
    // returns.
    return result(HostCall2(CB_SET_OUTPUT_NUM_VAR, ToItem(name), ToItem(&value)));
}

int SetOutputStrVar(const char* name, const char* text) {
    return result(HostCall2(CB_SET_OUTPUT_STR_VAR, ToItem(name), ToItem(text)));
}

int CallbackWrapper190(ZULItem a, ZULItem b) {
    return result(HostCall2(190, a, b));
}

int CallbackWrapper191(ZULItem a, double b, double c) {
    // Both doubles go by address, as in SetOutputNumVar; a is already an item and is passed on
    // unchanged.
    return result(HostCall3(191, a, ToItem(&b), ToItem(&c)));
}

int CallbackWrapper192(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(192, a, b, c));
}

#endif

#if !ZUL_OLD_LEVEL

int SetDestWaveRef(WaveHandle wave, int32_t refWord) {
    return result(HostCall2(CB_SET_DEST_WAVE_REF, ToItem(wave), ToItem(refWord)));
}

int CallbackWrapper198(ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e) {
    return result(HostCall5(198, a, b, c, d, e));
}

int CallbackWrapper199(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(199, a, b, c));
}

int CallbackWrapper200(ZULItem a, ZULItem b, ZULItem c, ZULItem d) {
    return result(HostCall4(200, a, b, c, d));
}

int CallbackWrapper201(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(201, a, b, c));
}

int CallbackWrapper202(ZULItem a, ZULItem b) {
    return result(HostCall2(202, a, b));
}

int CallbackWrapper203(ZULItem a, ZULItem b) {
    return result(HostCall2(203, a, b));
}

int CallbackWrapper217(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(217, a, b, c));
}

int CallbackWrapper218(ZULItem a, ZULItem b) {
    return result(HostCall2(218, a, b));
}

int CallbackWrapper219(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(219, a, b, c));
}

#endif

int ResolveWaveRange(WaveRangeResolveBlock* block) {
    return result(HostCall1(CB_RESOLVE_WAVE_RANGE, ToItem(block)));
}
