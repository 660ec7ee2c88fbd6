#include "run/run_program.h"

#include "input/measurement_file.h"
#include "records/platform.h"
#include "records/text_unit.h"
#include "records/unit_table.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "store/measurement_set.h"
#include "tables/tables.h"

namespace velkoran {

void run_program() {
    platform::prepare_process();
    MeasurementSet& set = reserve_measurement_set();
    read_configuration(set);
    open_file_set(set);
    read_measurements(set);
    write_tables(set);
    finish_run();
}

void finish_run() {
    write_list_directed("");
    write_formatted<R"(("Press RETURN to terminate the program !", $))">(CONSOLE_OUTPUT_UNIT);
    Text<1> answer{};
    read_formatted<"(A1)">(CONSOLE_INPUT_UNIT, answer);
    stop_run(NORMAL_END);
}

void reject_configuration(std::string_view message) {
    write_list_directed(message);
    stop_run(CONFIGURATION_REJECTED);
}

void stop_run(int status) { end_process(static_cast<std::uint32_t>(status)); }

}  // namespace velkoran
