// The typed-values table of the settings form's number fields (see typedValues.test.mjs).
import { settingsRows } from './typedValues/backOffice.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(settingsRows);
