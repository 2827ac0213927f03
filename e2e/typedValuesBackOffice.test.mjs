// The typed-values table of the back office's number fields (see typedValues.test.mjs).
import { backOfficeRows } from './typedValues/backOffice.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(backOfficeRows);
